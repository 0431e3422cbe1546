#include "kit/core/NotificationCenter.h"

#include "kit/core/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <map>
#include <vector>

namespace kit {

namespace {
struct Observer {
    QPointer<QObject> owner;
    QString name;
    const void *object = nullptr;
    std::shared_ptr<NotificationCenter::Handler> handler;
    QMetaObject::Connection ownerGone;
};
} // namespace

struct NotificationCenter::Private {
    // The receiving end of every owner-gone connection: they end with the centre.
    QObject context;
    quint64 nextId = 1;
    std::map<quint64, Observer> observers; // ordered by id: delivery in registration order
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Private>()) {}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void ObserverToken::remove()
{
    if (m_id)
        NotificationCenter::defaultCenter().removeObserver(*this);
    m_id = 0;
}

bool ObserverToken::isActive() const
{
    return m_id != 0 && NotificationCenter::defaultCenter().d->observers.count(m_id);
}

ObserverToken NotificationCenter::addObserver(QObject *owner, const QString &name, const void *object,
                                              Handler handler)
{
    Q_ASSERT(owner);
    const quint64 id = d->nextId++;
    Observer obs;
    obs.owner = owner;
    obs.name = name;
    obs.object = object;
    obs.handler = std::make_shared<Handler>(std::move(handler));
    obs.ownerGone = QObject::connect(owner, &QObject::destroyed, &d->context,
                                     [this, id]() { d->observers.erase(id); });
    d->observers.emplace(id, std::move(obs));
    return ObserverToken(id);
}

void NotificationCenter::removeObserver(const ObserverToken &token)
{
    auto it = d->observers.find(token.m_id);
    if (it == d->observers.end())
        return;
    QObject::disconnect(it->second.ownerGone);
    d->observers.erase(it);
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    for (auto it = d->observers.begin(); it != d->observers.end();) {
        if (it->second.owner == owner && (name.isNull() || it->second.name == name)) {
            QObject::disconnect(it->second.ownerGone);
            it = d->observers.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::removeObserver(QObject *owner)
{
    removeObserver(owner, QString());
}

bool NotificationCenter::isObserving(QObject *owner, const QString &name) const
{
    for (const auto &[id, obs] : d->observers)
        if (obs.owner == owner && obs.name == name)
            return true;
    return false;
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    Notification note{name, object, userInfo};
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        deliver(note);
    else
        mainAsync([this, note]() { deliver(note); });
}

void NotificationCenter::deliver(const Notification &note)
{
    // Handlers may add or remove observers: take the matching ones first, then re-check each.
    std::vector<quint64> ids;
    for (const auto &[id, obs] : d->observers)
        if (obs.name == note.name && (!obs.object || obs.object == note.object))
            ids.push_back(id);
    for (quint64 id : ids) {
        auto it = d->observers.find(id);
        if (it == d->observers.end() || !it->second.owner)
            continue;
        auto handler = it->second.handler;
        (*handler)(note);
    }
}

} // namespace kit
