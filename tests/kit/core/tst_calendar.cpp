/*
 * Checks kit::CalendarSpan::between, which splits the time between a moment and now into calendar
 * and clock units and says whether the moment lies ahead. Each data row gives a moment, a now and
 * the seven expected units, and for the first test the expected future flag. The test functions
 * fetch the row, call between and compare all units as one list. The clock-change test runs under
 * the Europe/Berlin zone, set through TZ, and puts the earlier TZ state back when it ends, so
 * later tests keep their own zone.
 */
#include "support/TestSupport.h"

#include "kit/core/CalendarSpan.h"

#include <QScopeGuard>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

class CalendarSpanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void spans_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<int>>("units"); // years, months, weeks, days, hours, minutes, seconds
        QTest::addColumn<bool>("future");
        // Builds local times at noon unless an hour is given, so most rows stay clear of midnight
        // and clock changes.
        const auto at = [](int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
        };
        // Ten days from 4 to 14 July give one whole week and three days left over, so weeks are
        // taken out of the days before the days are counted.
        QTest::newRow("ten days: a week and three days")
            << at(2014, 7, 4) << at(2014, 7, 14) << QList<int>{0, 0, 1, 3, 0, 0, 0} << false;
        // A moment after now sets future and still gives positive units, 1 minute 30 seconds here.
        QTest::newRow("ninety seconds ahead")
            << at(2014, 7, 14, 12, 1, 30) << at(2014, 7, 14) << QList<int>{0, 0, 0, 0, 0, 1, 30} << true;
        // One calendar month reaches 11 July from 11 June, and the three days left are fewer than
        // a week.
        QTest::newRow("a month and three days")
            << at(2014, 6, 11) << at(2014, 7, 14) << QList<int>{0, 1, 0, 3, 0, 0, 0} << false;
        // The span counts as exactly one month, not four weeks, although the January date has no
        // 31st in February.
        QTest::newRow("31 January to 28 February is a month")
            << at(2014, 1, 31) << at(2014, 2, 28) << QList<int>{0, 1, 0, 0, 0, 0, 0} << false;
        // Now is 11:00, an hour short of a year: 11 months reach 15 June 12:00, four weeks reach
        // 13 July 12:00, and the 23 hours to 11:00 on 14 July stay below a day.
        QTest::newRow("a year and a day less")
            << at(2013, 7, 15) << at(2014, 7, 14, 11) << QList<int>{0, 11, 4, 0, 23, 0, 0} << false;
        // Equal moments give all zeros, and future stays false.
        QTest::newRow("same moment") << at(2014, 7, 14) << at(2014, 7, 14) << QList<int>{0, 0, 0, 0, 0, 0, 0} << false;
    }

    void spans()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, now);
        QFETCH(QList<int>, units);
        QFETCH(bool, future);
        // Units are compared as one list so that a failure prints every unit side by side.
        const kit::CalendarSpan span = kit::CalendarSpan::between(moment, now);
        QCOMPARE((QList<int>{span.years, span.months, span.weeks, span.days, span.hours, span.minutes, span.seconds}),
                 units);
        QCOMPARE(span.future, future);
    }

    void spansOverAClockChange_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<int>>("units");
        const auto at = [](int y, int mo, int d, int h, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
        // Berlin's clocks went from 2:00 to 3:00 on 30 March 2014: that day had 23 hours.
        QTest::newRow("a day across the change") << at(2014, 3, 29, 12) << at(2014, 3, 31, 11, 30)
                                                 << QList<int>{0, 0, 0, 1, 23, 30, 0};
        // From 01:30 to 01:00 next day is 23.5 hours of wall clock, but only 22.5 hours passed
        // because 02:00 to 03:00 was skipped.
        QTest::newRow("under a day of wall clock, fewer hours") << at(2014, 3, 30, 1, 30) << at(2014, 3, 31, 1)
                                                                << QList<int>{0, 0, 0, 0, 22, 30, 0};
        // Two months from 30 January 02:30 land on a time that does not exist that day; the
        // expected 6 days 8 hours 30 minutes to 5 April 12:00 are what a landing at 03:30 gives.
        QTest::newRow("months onto the missing hour") << at(2014, 1, 30, 2, 30) << at(2014, 4, 5, 12)
                                                      << QList<int>{0, 2, 0, 6, 8, 30, 0};
        // 11 months reach 2 March and four weeks 30 March; two calendar days then reach 1 April
        // with no hours left, so the lost hour is absorbed by counting days on the local clock.
        QTest::newRow("a year back over both changes") << at(2013, 4, 2, 12) << at(2014, 4, 1, 12)
                                                       << QList<int>{0, 11, 4, 2, 0, 0, 0};
    }

    // Calendar units follow the local clock, hours the time that passed.
    void spansOverAClockChange()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, now);
        QFETCH(QList<int>, units);
        // TZ's value and whether it was set at all are kept apart, so an unset TZ is restored as
        // unset rather than as empty.
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reload the zone from TZ; without it local-time conversions
        // could keep using the previous zone.
        tzset();
        // The guard also runs when a failing QCOMPARE returns early, so the Berlin zone never
        // carries into later tests.
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        const kit::CalendarSpan span = kit::CalendarSpan::between(moment, now);
        QCOMPARE((QList<int>{span.years, span.months, span.weeks, span.days, span.hours, span.minutes, span.seconds}),
                 units);
    }
};

KAVEL_TEST(CalendarSpanTest)
#include "tst_calendar.moc"
