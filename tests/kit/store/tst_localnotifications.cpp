/*
 * Checks the scheduled-notification store across kit::Context lifetimes. Records written in one
 * context must read back field for field in a later one. The launch routine that cancels and
 * reschedules its own reminders must leave exactly three of them beside an unrelated entry.
 * Scheduling the same record twice must give two identifiers. A one-shot entry must drop out once
 * virtual time passes its fire date, while a weekly one stays, and the badge number must persist.
 * The helpers build the weekly reminder and count reminders through the shared kReminderKey map.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/store/LocalNotifications.h"

#include <QTest>

using namespace Qt::StringLiterals;

using kit::LocalNotification;
using kit::LocalNotifications;

namespace {

// Marks a notification as a launch reminder. reminders() compares the whole userInfo map against
// it, so an entry carrying extra keys would not be counted.
const QVariantMap kReminderKey{{u"key"_s, u"Alert_User_To_Use_App"_s}};

// Builds a weekly reminder with every field set, firing inSeconds after the clock's current time;
// 604800 seconds puts it seven days ahead. The identifier stays default, so callers that compare
// records later store what schedule returns.
LocalNotification weeklyReminder(qint64 inSeconds)
{
    LocalNotification n;
    n.fireDate = kit::Clock::instance().now().addSecs(inSeconds);
    n.repeatInterval = LocalNotification::RepeatInterval::Week;
    n.soundName = LocalNotification::defaultSoundName();
    n.alertBody = u"亲，酷跑最远的记录又被刷新啦！快去围观吧~"_s;
    n.alertAction = u"打开"_s;
    n.applicationIconBadgeNumber = 1;
    n.userInfo = kReminderKey;
    return n;
}

// What the app does at every launch: cancel its own reminders, schedule three again.
void rescheduleReminders()
{
    auto &center = LocalNotifications::shared();
    for (const LocalNotification &n : center.scheduled()) {
        // Matches on the key value alone, so notifications with another key, like the one planted
        // in launchesInARowKeepThreeRemindersAndOtherNotifications, survive the sweep.
        if (n.userInfo.value(u"key"_s) == u"Alert_User_To_Use_App"_s)
            center.cancel(n);
    }
    // One record is scheduled three times with only fireDate changed: 604800, 777600 and 950400
    // seconds are 7, 9 and 11 days ahead. Each schedule call has to make a separate record.
    LocalNotification n = weeklyReminder(604800);
    center.schedule(n);
    n.fireDate = kit::Clock::instance().now().addSecs(777600);
    center.schedule(n);
    n.fireDate = kit::Clock::instance().now().addSecs(950400);
    center.schedule(n);
}

// Counts scheduled notifications whose userInfo equals kReminderKey exactly.
int reminders()
{
    const auto all = LocalNotifications::shared().scheduled();
    return int(std::count_if(all.cbegin(), all.cend(),
                             [](const LocalNotification &n) { return n.userInfo == kReminderKey; }));
}

} // namespace

class LocalNotificationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fully filled reminder and a nearly empty one with hasAction false are compared whole after
    // the restart. Every field must round-trip, and scheduled() must list records in the order
    // they were scheduled.
    void recordsSurviveARestartWithEveryField()
    {
        test::TempHome home;
        LocalNotification reminder = weeklyReminder(604800);
        LocalNotification silent;
        {
            kit::Context run;
            // The returned identifier is copied into the local record so that the comparison below
            // can include identifiers.
            reminder.identifier = LocalNotifications::shared().schedule(reminder);
            silent.fireDate = kit::Clock::instance().now().addDays(1);
            silent.hasAction = false;
            silent.identifier = LocalNotifications::shared().schedule(silent);
        }
        kit::Context restarted;
        const auto scheduled = LocalNotifications::shared().scheduled();
        QCOMPARE(scheduled.size(), 2);
        QCOMPARE(scheduled.at(0), reminder);
        QCOMPARE(scheduled.at(1), silent);
        // Checks null, not merely empty: an unset string must not come back as an empty one.
        QVERIFY(scheduled.at(1).alertBody.isNull());
    }

    // The first launch leaves 1 other notification plus 3 reminders. The second launch cancels
    // those 3 and adds 3, so 3 reminders and 4 records in all are expected, where a missed cancel
    // would give 6 and 7.
    void launchesInARowKeepThreeRemindersAndOtherNotifications()
    {
        test::TempHome home;
        {
            kit::Context run;
            LocalNotification other;
            other.fireDate = kit::Clock::instance().now().addDays(30);
            other.userInfo = {{u"key"_s, u"somethingElse"_s}};
            LocalNotifications::shared().schedule(other);
            rescheduleReminders();
        }
        {
            kit::Context restarted;
            rescheduleReminders();
        }
        kit::Context again;
        QCOMPARE(reminders(), 3);
        QCOMPARE(LocalNotifications::shared().scheduled().size(), 4);
    }

    void copiesOfAScheduledRecordAreSeparateRecords()
    {
        test::TempHome home;
        {
            kit::Context run;
            auto &center = LocalNotifications::shared();
            LocalNotification n = weeklyReminder(100);
            n.identifier = center.schedule(n);
            // Scheduling the same object again must give a new identifier, and cancel(n) then
            // removes only the record whose identifier n carries.
            const QString second = center.schedule(n);
            QVERIFY(second != n.identifier);
            center.cancel(n);
            QCOMPARE(center.scheduled().size(), 1);
            QCOMPARE(center.scheduled().first().identifier, second);
            // cancelAll must also reach the disk, since the next context has to find nothing
            // scheduled.
            center.cancelAll();
        }
        kit::Context restarted;
        QVERIFY(LocalNotifications::shared().scheduled().isEmpty());
    }

    void oneShotNotificationLeavesOnceFiredRepeatingOneStays()
    {
        test::TempHome home;
        kit::Context context;
        test::VirtualTime time;
        auto &center = LocalNotifications::shared();
        LocalNotification once;
        once.fireDate = kit::Clock::instance().now().addSecs(10);
        center.schedule(once);
        center.schedule(weeklyReminder(10));
        // Virtual time moves 11 seconds without waiting. The one-shot due at 10 seconds must
        // vanish, while the weekly reminder due at the same moment stays.
        time.advance(11);
        QCOMPARE(center.scheduled().size(), 1);
        QCOMPARE(center.scheduled().first().repeatInterval, LocalNotification::RepeatInterval::Week);
    }

    void badgeNumberSurvivesARestart()
    {
        test::TempHome home;
        {
            kit::Context run;
            QCOMPARE(LocalNotifications::shared().applicationIconBadgeNumber(), 0);
            LocalNotifications::shared().setApplicationIconBadgeNumber(5);
        }
        {
            kit::Context restarted;
            QCOMPARE(LocalNotifications::shared().applicationIconBadgeNumber(), 5);
            // Setting the badge back to 0 must persist too, not just the nonzero value.
            LocalNotifications::shared().setApplicationIconBadgeNumber(0);
        }
        kit::Context again;
        QCOMPARE(LocalNotifications::shared().applicationIconBadgeNumber(), 0);
    }
};

KAVEL_TEST(LocalNotificationsTest)
#include "tst_localnotifications.moc"
