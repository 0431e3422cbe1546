#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace kit {

class Context;
namespace detail {
class StoreWriter;
}

// Small typed settings of the app, kept in "UserDefaults.plist" in the data directory.
// Changes are written behind the UI thread, atomically, as soon as the store's worker is free
// (see StoreWriter); synchronize() waits until they are on disk and retries a write that failed.
// The app's way out flushes them too. A service of the current context, reading the file of the
// context's data directory when first used (a new context is a restart).
class UserDefaults {
public:
    static UserDefaults &standard();
    ~UserDefaults();

    QVariant objectForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;       // numbers, and texts like "YES", "true", "1"
    qint64 integerForKey(const QString &key) const;  // numbers, and texts by their leading digits
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;  // texts, and numbers in their text form
    QDateTime dateForKey(const QString &key) const;  // invalid unless a date is stored
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    bool hasKey(const QString &key) const;

    // An invalid QVariant removes the key; a null (std::nullptr_t) is stored as null.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Blocks until every change is on disk; true when it is.
    bool synchronize();

    QString filePath() const { return m_path; }

private:
    friend class Context;
    UserDefaults();
    bool writeLocked();
    void writeBehindLocked();

    detail::StoreWriter &m_writer;
    mutable QMutex m_mutex;
    QString m_path;
    QVariantMap m_values;
    bool m_dirty = false;
    quint64 m_generation = 0; // of m_values; a write that ends clears m_dirty only for the latest
};

} // namespace kit
