#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <optional>

namespace kit {

class Context;

// Property-list values by key, in memory and on disk: one file per key under "ObjectCache" in the
// data directory, written atomically. Any key text works (URLs, Chinese); values may hold dates,
// data and nulls. A service of the current context, over the context's data directory.
class ObjectCache {
public:
    static ObjectCache &shared();

    // Invalid when absent.
    QVariant objectForKey(const QString &key);
    bool containsKey(const QString &key);
    // An invalid QVariant removes the key; a null (std::nullptr_t) is stored as null.
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Drops the memory layer only (memory warning); the disk keeps everything.
    void clearMemory();

    QString directory() const { return m_directory; }
    // The file name a key is stored under: readable for short keys, a digest for long ones.
    static QString fileNameForKey(const QString &key);

private:
    friend class Context;
    ObjectCache();
    QString pathForKey(const QString &key) const;
    std::optional<QVariant> loadLocked(const QString &key);

    QMutex m_mutex;
    QString m_directory;
    QHash<QString, QVariant> m_memory;
};

} // namespace kit
