#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

namespace kit {

class Context;
namespace detail {
class StoreWriter;
}

struct LocalNotification {
    // Values are the platform's calendar units.
    enum class RepeatInterval { None = 0, Year = 4, Month = 8, Day = 16, Hour = 32, Minute = 64, Week = 256 };

    static QString defaultSoundName() { return QStringLiteral("default"); }

    // Given by schedule(); a copy of a scheduled record gets a new one when it is scheduled.
    QString identifier;
    QDateTime fireDate;
    RepeatInterval repeatInterval = RepeatInterval::None;
    QString soundName;
    QString alertBody;   // null: no alert text
    QString alertAction;
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    // Plist values; how callers recognise their own records again after a restart.
    QVariantMap userInfo;

    QVariantMap toMap() const;
    static LocalNotification fromMap(const QVariantMap &map);
    bool operator==(const LocalNotification &other) const = default;
};

// The app's scheduled local notifications and its icon badge number, persisted in
// "LocalNotifications.plist" in the data directory, written behind the UI thread on every change
// as the user defaults are.
// Nothing is shown when a fire date passes; a record that does not repeat then leaves the list.
// A service of the current context, as the user defaults are.
class LocalNotifications {
public:
    static LocalNotifications &shared();
    ~LocalNotifications();

    // In scheduling order.
    QList<LocalNotification> scheduled() const;
    // Returns the identifier the record is stored under.
    QString schedule(const LocalNotification &notification);
    void cancel(const LocalNotification &notification);
    void cancel(const QString &identifier);
    void cancelAll();

    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int number);

    // Blocks until every change is on disk; true when it is.
    bool synchronize();

private:
    friend class Context;
    LocalNotifications();
    void pruneLocked() const;
    QVariantMap snapshotLocked() const;
    void writeLocked();

    detail::StoreWriter &m_writer;
    mutable QMutex m_mutex;
    QString m_path;
    mutable QList<LocalNotification> m_scheduled;
    int m_badge = 0;
    bool m_dirty = false;
    quint64 m_generation = 0;
};

} // namespace kit
