/*
 * Keeps the settings map in memory under a mutex and mirrors each change into one property-list
 * file through the shared StoreWriter. Readers only touch the map. Setters update the map, mark it
 * dirty and queue a snapshot; the completion callback clears the dirty flag only when no newer
 * change has followed. synchronize() drains the writer's queue and, while the flag is still set,
 * writes the file itself on the calling thread.
 */
#include "kit/store/UserDefaults.h"

#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/core/Value.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"
#include "kit/store/StoreWriter.h"

#include <QDir>
#include <QFileInfo>

// Defined here once; StoreFile and StoreWriter log through the same category.
Q_LOGGING_CATEGORY(lcStore, "kavel.store")

using namespace Qt::StringLiterals;

namespace kit {

UserDefaults::UserDefaults()
    : m_writer(detail::StoreWriter::shared()), m_path(QDir(dataDirectory()).filePath(u"UserDefaults.plist"_s))
{
    // An absent or unreadable file leaves the map empty, and so does a stored value that is not a
    // dictionary, through toMap().
    if (auto stored = detail::readStoreFile(m_path, "user defaults"))
        m_values = stored->toMap();
}

// The writer calls back into the store: nothing of it may be left queued.
UserDefaults::~UserDefaults()
{
    m_writer.flush();
}

UserDefaults &UserDefaults::standard()
{
    return Context::current().service<UserDefaults>();
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return boolValue(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return intValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return doubleValue(objectForKey(key));
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return stringValue(objectForKey(key));
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    return listValue(objectForKey(key));
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    return mapValue(objectForKey(key));
}

bool UserDefaults::hasKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    auto it = m_values.find(key);
    // An equal value of the same type needs no write, unless a write is still owed; then any set
    // queues it again. A value that compares equal but has another type is stored and written.
    if (it != m_values.end() && it->typeId() == value.typeId() && *it == value && !m_dirty)
        return;
    m_values.insert(key, value);
    writeBehindLocked();
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Removing an absent key writes nothing unless a write is still owed.
    if (!m_values.remove(key) && !m_dirty)
        return;
    writeBehindLocked();
}

bool UserDefaults::synchronize()
{
    m_writer.flush();
    QMutexLocker lock(&m_mutex);
    // After the flush, every write queued before it has ended. If m_dirty is still set, the map is
    // written here directly, under the lock.
    return !m_dirty || writeLocked();
}

bool UserDefaults::writeLocked()
{
    // A failure keeps m_dirty set, so the next change or synchronize() tries again.
    if (writeFileAtomically(m_path, writePlist(m_values)))
        m_dirty = false;
    return !m_dirty;
}

void UserDefaults::writeBehindLocked()
{
    m_dirty = true;
    // Each snapshot carries its generation. Say generation 3 is writing when a change queues
    // generation 4: the callback for 3 finds m_generation at 4 and leaves m_dirty set until the
    // write of 4 ends.
    const quint64 generation = ++m_generation;
    m_writer.write(
        m_path, [values = m_values] { return writePlist(values); },
        [this, generation](bool written) {
            // Runs on the writer's thread, so it must take the store's lock.
            QMutexLocker lock(&m_mutex);
            if (written && generation == m_generation)
                m_dirty = false;
        });
}

} // namespace kit
