/*
 * Keeps a registry of observers keyed by a rising id and calls the handlers whose name and sender
 * match each posted notification. The registry lives in a shared Observers block. Tokens hold that
 * block weakly, so they can outlive the centre, and the owner-destroyed connections end with it
 * because their receiver is a QObject inside the block. Posting on the main thread delivers at
 * once; from another thread the delivery is queued to the main loop and dropped if the centre has
 * gone by then. Delivery first collects the matching ids, so handlers may add or remove observers
 * while it runs.
 */
#include "kit/core/NotificationCenter.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <map>
#include <vector>

namespace kit {

namespace {
// One registration. owner is a QPointer so delivery can skip an observer whose owner has died but
// whose erase has not run yet; handler is shared so a running call can keep it alive while its
// entry is erased.
struct Observer {
    QPointer<QObject> owner;
    QString name;
    const void *object = nullptr;
    std::shared_ptr<NotificationCenter::Handler> handler;
    QMetaObject::Connection ownerGone;
};
} // namespace

struct ObserverToken::Observers {
    // A centre made on a worker still hears of owners gone on the main thread.
    Observers()
    {
        // The receiver's thread decides where the destroyed lambda runs. With context on the main
        // thread, an owner dying on another thread gets its erase queued to the main thread
        // instead of touching the map from that thread.
        if (auto *app = QCoreApplication::instance(); app && context.thread() != app->thread())
            context.moveToThread(app->thread());
    }

    // The receiving end of every owner-gone connection: they end with the centre.
    QObject context;
    // Starts at 1, so the id 0 of a default or removed token never names an observer.
    quint64 nextId = 1;
    std::map<quint64, Observer> observers; // ordered by id: delivery in registration order
};

NotificationCenter::NotificationCenter() : d(std::make_shared<ObserverToken::Observers>()) {}

NotificationCenter &NotificationCenter::defaultCenter()
{
    return Context::current().service<NotificationCenter>();
}

void ObserverToken::remove()
{
    // With the centre gone there is nothing to erase, but the token is still cleared below.
    if (const auto center = m_center.lock()) {
        auto it = center->observers.find(m_id);
        if (it != center->observers.end()) {
            // The owner may outlive this observation, so its destroyed signal must no longer reach
            // the centre.
            QObject::disconnect(it->second.ownerGone);
            center->observers.erase(it);
        }
    }
    // Once cleared, a second remove does nothing and isActive returns false.
    m_center.reset();
    m_id = 0;
}

bool ObserverToken::isActive() const
{
    const auto center = m_center.lock();
    return center && center->observers.count(m_id);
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
    ObserverToken::Observers *all = d.get();
    // The lambda holds the raw block pointer, not the shared_ptr. This works because the
    // connection's receiver, context, is destroyed with the block, which ends the connection.
    obs.ownerGone =
        QObject::connect(owner, &QObject::destroyed, &d->context, [all, id]() { all->observers.erase(id); });
    d->observers.emplace(id, std::move(obs));
    return ObserverToken(d, id);
}

void NotificationCenter::removeObserver(const ObserverToken &token)
{
    // Only a token of this centre is removed. The copy is needed because remove() clears the token
    // it runs on, and this one is const.
    if (token.m_center.lock() == d)
        ObserverToken(token).remove();
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    for (auto it = d->observers.begin(); it != d->observers.end();) {
        // A null name matches every name of the owner; removeObserver(owner) relies on this.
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
    // Here a null name is no wildcard: only an observer registered under an equal name counts.
    for (const auto &[id, obs] : d->observers)
        if (obs.owner == owner && obs.name == name)
            return true;
    return false;
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    Notification note{name, object, userInfo};
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        deliver(*d, note);
    else
        mainAsync([center = std::weak_ptr(d), note]() {
            // Delivered by the centre it was posted to, if that is still there.
            if (const auto all = center.lock())
                deliver(*all, note);
        });
}

void NotificationCenter::deliver(ObserverToken::Observers &all, const Notification &note)
{
    // Handlers may add or remove observers: take the matching ones first, then re-check each.
    std::vector<quint64> ids;
    for (const auto &[id, obs] : all.observers)
        if (obs.name == note.name && (!obs.object || obs.object == note.object))
            ids.push_back(id);
    for (quint64 id : ids) {
        auto it = all.observers.find(id);
        // A missing id was removed by an earlier handler of this same delivery. A null owner has
        // been destroyed, but its erase is still queued.
        if (it == all.observers.end() || !it->second.owner)
            continue;
        // Copying the shared_ptr keeps the handler alive even if it removes its own observer while
        // it runs.
        auto handler = it->second.handler;
        (*handler)(note);
    }
}

} // namespace kit
