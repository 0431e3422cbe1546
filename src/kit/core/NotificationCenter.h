#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace kit {

struct Notification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

class Context;
class NotificationCenter;

// Owned by the observer. Removing is safe to repeat, and after its centre is gone; the observation
// also ends when its owner dies.
class ObserverToken {
public:
    ObserverToken() = default;
    void remove();
    bool isActive() const;

private:
    friend class NotificationCenter;
    struct Observers;
    ObserverToken(std::weak_ptr<Observers> center, quint64 id) : m_center(std::move(center)), m_id(id) {}
    std::weak_ptr<Observers> m_center;
    quint64 m_id = 0;
};

// The current context's centre.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // object == nullptr observes the name from any sender.
    ObserverToken addObserver(QObject *owner, const QString &name, const void *object, Handler handler);
    ObserverToken addObserver(QObject *owner, const QString &name, Handler handler)
    {
        return addObserver(owner, name, nullptr, std::move(handler));
    }
    void removeObserver(const ObserverToken &token);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);
    bool isObserving(QObject *owner, const QString &name) const;

    // Delivered at once on the main thread; from another thread, in a later turn of the main loop.
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

private:
    friend class Context;
    NotificationCenter();
    static void deliver(ObserverToken::Observers &all, const Notification &note);
    std::shared_ptr<ObserverToken::Observers> d;
};

} // namespace kit
