/*
 * Keeps the scheduled notifications and the badge number in memory under one mutex and mirrors
 * them to a plist through the shared StoreWriter. Each change marks the store dirty, numbers the
 * write and queues a snapshot. synchronize() flushes the writer and writes directly if the store
 * is still dirty. One-shot records whose fire date has passed are pruned lazily, when the list is
 * read or added to.
 */
#include "kit/store/LocalNotifications.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/core/Random.h"
#include "kit/core/Value.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"
#include "kit/store/StoreWriter.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

void insertText(QVariantMap &map, const QString &key, const QString &text)
{
    // A null string leaves the key out, so it reads back as null; an empty string is stored.
    if (!text.isNull())
        map.insert(key, text);
}

QString textAt(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // A value of any other type reads as a null string, not a converted one.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QVariantMap LocalNotification::toMap() const
{
    QVariantMap map{{u"identifier"_s, identifier},
                    {u"repeatInterval"_s, qint64(repeatInterval)},
                    {u"hasAction"_s, hasAction},
                    {u"applicationIconBadgeNumber"_s, qint64(applicationIconBadgeNumber)},
                    {u"userInfo"_s, userInfo}};
    // An invalid date is left out and reads back as an invalid QDateTime; a valid one is stored in
    // UTC.
    if (fireDate.isValid())
        map.insert(u"fireDate"_s, fireDate.toUTC());
    insertText(map, u"soundName"_s, soundName);
    insertText(map, u"alertBody"_s, alertBody);
    insertText(map, u"alertAction"_s, alertAction);
    return map;
}

LocalNotification LocalNotification::fromMap(const QVariantMap &map)
{
    LocalNotification n;
    n.identifier = textAt(map, u"identifier"_s);
    n.fireDate = map.value(u"fireDate"_s).toDateTime();
    // Only the listed units are taken. Any other stored number keeps the default None, so an
    // unknown interval turns into a one-shot record.
    switch (RepeatInterval interval = RepeatInterval(intValue(map.value(u"repeatInterval"_s)))) {
    case RepeatInterval::None:
    case RepeatInterval::Year:
    case RepeatInterval::Month:
    case RepeatInterval::Day:
    case RepeatInterval::Hour:
    case RepeatInterval::Minute:
    case RepeatInterval::Week:
        n.repeatInterval = interval;
        break;
    }
    n.soundName = textAt(map, u"soundName"_s);
    n.alertBody = textAt(map, u"alertBody"_s);
    n.alertAction = textAt(map, u"alertAction"_s);
    // A record saved without this key keeps the default of true.
    n.hasAction = map.contains(u"hasAction"_s) ? boolValue(map.value(u"hasAction"_s)) : true;
    n.applicationIconBadgeNumber = int(intValue(map.value(u"applicationIconBadgeNumber"_s)));
    n.userInfo = mapValue(map.value(u"userInfo"_s));
    return n;
}

LocalNotifications::LocalNotifications()
    : m_writer(detail::StoreWriter::shared()), m_path(QDir(dataDirectory()).filePath(u"LocalNotifications.plist"_s))
{
    const auto stored = detail::readStoreFile(m_path, "local notifications");
    if (!stored)
        return;
    const QVariantMap root = stored->toMap();
    m_badge = int(intValue(root.value(u"applicationIconBadgeNumber"_s)));
    const QVariantList records = listValue(root.value(u"scheduled"_s));
    for (const QVariant &record : records) {
        LocalNotification n = LocalNotification::fromMap(mapValue(record));
        // Records without an identifier are dropped on load, since cancel matches records by
        // identifier.
        if (!n.identifier.isEmpty())
            m_scheduled.append(n);
    }
}

// The writer calls back into the store: nothing of it may be left queued.
LocalNotifications::~LocalNotifications()
{
    m_writer.flush();
}

LocalNotifications &LocalNotifications::shared()
{
    return Context::current().service<LocalNotifications>();
}

// As on the phone, a notification that fired and does not repeat is no longer scheduled.
void LocalNotifications::pruneLocked() const
{
    const QDateTime now = Clock::instance().now();
    // A record without a valid fire date never counts as fired, and a repeating record stays
    // whatever its date.
    m_scheduled.removeIf([&](const LocalNotification &n) {
        return n.repeatInterval == LocalNotification::RepeatInterval::None && n.fireDate.isValid() && n.fireDate <= now;
    });
}

QList<LocalNotification> LocalNotifications::scheduled() const
{
    QMutexLocker lock(&m_mutex);
    pruneLocked();
    return m_scheduled;
}

QString LocalNotifications::schedule(const LocalNotification &notification)
{
    QMutexLocker lock(&m_mutex);
    pruneLocked();
    LocalNotification stored = notification;
    const auto taken = [&](const QString &id) {
        return std::any_of(m_scheduled.cbegin(), m_scheduled.cend(),
                           [&](const LocalNotification &n) { return n.identifier == id; });
    };
    // An empty or already used identifier is replaced by fresh UUIDs until one is free. For
    // example, scheduling the same record twice stores two entries, the second under a new UUID.
    if (stored.identifier.isEmpty() || taken(stored.identifier)) {
        do
            stored.identifier = Random::instance().uuid();
        while (taken(stored.identifier));
    }
    m_scheduled.append(stored);
    writeLocked();
    return stored.identifier;
}

void LocalNotifications::cancel(const LocalNotification &notification)
{
    cancel(notification.identifier);
}

void LocalNotifications::cancel(const QString &identifier)
{
    QMutexLocker lock(&m_mutex);
    // removeIf returns how many records it removed, so a cancel that matched nothing writes
    // nothing.
    if (m_scheduled.removeIf([&](const LocalNotification &n) { return n.identifier == identifier; }) > 0)
        writeLocked();
}

void LocalNotifications::cancelAll()
{
    QMutexLocker lock(&m_mutex);
    if (m_scheduled.isEmpty())
        return;
    m_scheduled.clear();
    writeLocked();
}

int LocalNotifications::applicationIconBadgeNumber() const
{
    QMutexLocker lock(&m_mutex);
    return m_badge;
}

void LocalNotifications::setApplicationIconBadgeNumber(int number)
{
    QMutexLocker lock(&m_mutex);
    // Setting the same number again queues no write.
    if (number == m_badge)
        return;
    m_badge = number;
    writeLocked();
}

QVariantMap LocalNotifications::snapshotLocked() const
{
    QVariantList records;
    for (const LocalNotification &n : std::as_const(m_scheduled))
        records.append(n.toMap());
    return {{u"applicationIconBadgeNumber"_s, qint64(m_badge)}, {u"scheduled"_s, records}};
}

// The writer calls back; the store flushes it before it goes.
void LocalNotifications::writeLocked()
{
    m_dirty = true;
    // Each queued write gets its own number. With writes 1 and 2 queued, only write 2's callback
    // can clear m_dirty, so write 1 finishing late cannot hide a change that is still pending.
    const quint64 generation = ++m_generation;
    m_writer.write(
        m_path, [root = snapshotLocked()] { return writePlist(root); },
        [this, generation](bool written) {
            QMutexLocker lock(&m_mutex);
            if (written && generation == m_generation)
                m_dirty = false;
        });
}

bool LocalNotifications::synchronize()
{
    // The writer is flushed before m_mutex is taken, since its callbacks lock m_mutex themselves.
    m_writer.flush();
    QMutexLocker lock(&m_mutex);
    // A store still dirty after the flush had a queued write fail, so the current snapshot is
    // written here directly. The result tells whether the disk now matches memory.
    if (m_dirty && writeFileAtomically(m_path, writePlist(snapshotLocked())))
        m_dirty = false;
    return !m_dirty;
}

} // namespace kit
