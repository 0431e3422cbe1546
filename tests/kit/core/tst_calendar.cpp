#include "support/TestSupport.h"

#include "kit/core/CalendarSpan.h"

#include <QTest>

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
        const auto at = [](int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
        };
        QTest::newRow("ten days: a week and three days")
            << at(2014, 7, 4) << at(2014, 7, 14) << QList<int>{0, 0, 1, 3, 0, 0, 0} << false;
        QTest::newRow("ninety seconds ahead")
            << at(2014, 7, 14, 12, 1, 30) << at(2014, 7, 14) << QList<int>{0, 0, 0, 0, 0, 1, 30} << true;
        QTest::newRow("a month and three days")
            << at(2014, 6, 11) << at(2014, 7, 14) << QList<int>{0, 1, 0, 3, 0, 0, 0} << false;
        QTest::newRow("31 January to 28 February is a month")
            << at(2014, 1, 31) << at(2014, 2, 28) << QList<int>{0, 1, 0, 0, 0, 0, 0} << false;
        QTest::newRow("a year and a day less")
            << at(2013, 7, 15) << at(2014, 7, 14, 11) << QList<int>{0, 11, 4, 0, 23, 0, 0} << false;
        QTest::newRow("same moment") << at(2014, 7, 14) << at(2014, 7, 14) << QList<int>{0, 0, 0, 0, 0, 0, 0} << false;
    }

    void spans()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, now);
        QFETCH(QList<int>, units);
        QFETCH(bool, future);
        const kit::CalendarSpan span = kit::CalendarSpan::between(moment, now);
        QCOMPARE((QList<int>{span.years, span.months, span.weeks, span.days, span.hours, span.minutes, span.seconds}),
                 units);
        QCOMPARE(span.future, future);
    }
};

KAVEL_TEST(CalendarSpanTest)
#include "tst_calendar.moc"
