#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace kit::media {

class KeyValueObservable;

// One reported change: the object, its key and the value it took.
struct KeyValueChange {
    const KeyValueObservable *object = nullptr;
    QString keyPath;
    QVariant newValue;
};

// A registration made by addObserver. Removing is safe to repeat, and safe after the observed
// object is gone; the registration also ends when its owner dies.
class KeyValueObservation {
public:
    KeyValueObservation() = default;
    void remove();
    bool isActive() const;

private:
    friend class KeyValueObservable;
    KeyValueObservation(KeyValueObservable *object, quint64 id) : m_object(object), m_id(id) {}
    QPointer<KeyValueObservable> m_object;
    quint64 m_id = 0;
};

// The media objects' observable keys, as the platform's key-value observing has them: an observer
// hears every report of the key with its new value, on the main thread, at once. An observer may
// remove registrations (its own or others') or drop the object from inside its handler.
class KeyValueObservable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const KeyValueChange &change)>;

    explicit KeyValueObservable(QObject *parent = nullptr) : QObject(parent) {}

    KeyValueObservation addObserver(QObject *owner, const QString &keyPath, Handler handler);
    void removeObservation(const KeyValueObservation &observation);
    int observerCount(const QString &keyPath = {}) const;

protected:
    // Reports the key to its observers, whether or not the value changed (the platform's setters
    // report each set).
    void didChangeValueForKey(const QString &keyPath, const QVariant &newValue);

private:
    friend class KeyValueObservation;
    struct Entry {
        quint64 id = 0;
        QPointer<QObject> owner;
        QString keyPath;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace kit::media
