/*
 * Exercises KXADSupport's static switch readers, its whole-day count and re-arm rule, and its
 * switch request to a local test site. Each test function runs inside its own test::FreshStart,
 * made in init() and dropped in cleanup(). Calling restart() on it stands for a next launch, after
 * which shareADSupport() is expected to start again from the stored user defaults. Draws are
 * scripted through kit::Random and time is fixed through kit::Clock, so re-arm results can be
 * checked exactly or within their ranges.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/Random.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/store/UserDefaults.h"
#include "net/KXADSupport.h"
#include "net/SiteClient.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fixed moment, used as the clock's now and as the end point of every wholeDays row.
const QDateTime kNow(QDate(2014, 6, 11), QTime(12, 0));

QVariant json(const char *text)
{
    // Text that fails to parse gives an invalid QVariant instead of stopping the test, so rows can
    // feed malformed input.
    return kit::parseJson(QByteArray(text)).value_or(QVariant());
}

// Draws follow the given values in turn, then keep giving the last one.
void scriptDraws(QList<quint32> values)
{
    // A shared pointer lets the copied, non-mutable lambda still remove values, and the draw's
    // argument is ignored. For {0, 1, 7} the draws are 0, 1, 7, 7 and so on, since the last value
    // is never taken out.
    auto shared = std::make_shared<QList<quint32>>(std::move(values));
    kit::Random::instance().setSource([shared](quint32) {
        return shared->size() > 1 ? shared->takeFirst() : shared->first();
    });
}

} // namespace

class KXADSupportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void wallSwitch_data()
    {
        QTest::addColumn<QVariant>("jifenSwitch");
        QTest::addColumn<bool>("on");
        // The running version goes into one row's list, so the listed case holds for whatever
        // version the build reports.
        const QString own = SiteClient::shortVersion();
        const QString list = u"[\"0.1\", \"%1\"]"_s.arg(own);
        QTest::newRow("on") << json(R"({"ios": 1, "iversions": ["0.1"]})") << true;
        QTest::newRow("on, as text") << json(R"({"ios": "1"})") << true;
        // With ios at 1 but the running version listed, the switch is expected off.
        QTest::newRow("own version listed")
            << json(u"{\"ios\": 1, \"iversions\": %1}"_s.arg(list).toUtf8().constData()) << false;
        QTest::newRow("off") << json(R"({"ios": 0})") << false;
        QTest::newRow("missing") << json(R"({})") << false;
        QTest::newRow("not a number") << json(R"({"ios": "abc"})") << false;
        QTest::newRow("not an object") << json(R"([1])") << false;
        // Only texts are compared with the version.
        QTest::newRow("number in list") << json(R"({"ios": 1, "iversions": [1.0, 1]})") << true;
    }

    void wallSwitch()
    {
        QFETCH(QVariant, jifenSwitch);
        QFETCH(bool, on);
        QCOMPARE(KXADSupport::wallSwitch(jifenSwitch, SiteClient::shortVersion()), on);
    }

    // Each row has two results: live for this run and stored for later launches. xifenIos 1 sets
    // only live. With xifenIos 0, both are set when the running version is listed, in any
    // position, and neither is set otherwise.
    void popupSwitch_data()
    {
        QTest::addColumn<QByteArray>("awapsAD");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("stored");
        QTest::newRow("on for all") << QByteArray(R"({"xifenIos": 1})") << true << false;
        QTest::newRow("listed second") << QByteArray(R"({"xifenIos": 0, "iversions": ["0.1", "V"]})") << true << true;
        QTest::newRow("listed first") << QByteArray(R"({"xifenIos": 0, "iversions": ["V", "0.1"]})") << true << true;
        QTest::newRow("not listed") << QByteArray(R"({"xifenIos": 0, "iversions": ["0.1"]})") << false << false;
        QTest::newRow("empty list") << QByteArray(R"({"xifenIos": 0, "iversions": []})") << false << false;
        QTest::newRow("nothing") << QByteArray(R"({})") << false << false;
    }

    void popupSwitch()
    {
        QFETCH(QByteArray, awapsAD);
        QFETCH(bool, live);
        QFETCH(bool, stored);
        const QString version = SiteClient::shortVersion();
        // Only the quoted token "V" is swapped for the running short version before parsing, so
        // rows can place that version first or second.
        const QVariant value = json(QString::fromUtf8(awapsAD).replace(u"\"V\""_s, u'"' + version + u'"').toUtf8());
        const auto decision = KXADSupport::popupSwitch(value, version);
        QCOMPARE(decision.live, live);
        QCOMPARE(decision.stored, stored);
    }

    // Full 24-hour spans, not calendar dates: 13 hours back from noon crosses midnight yet gives
    // 0, three days less a minute gives 2, and a start two days ahead gives -2.
    void wholeDays_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("days");
        QTest::newRow("same time") << kNow << 0;
        QTest::newRow("across midnight, 13 h") << kNow.addSecs(-13 * 3600) << 0;
        QTest::newRow("exactly one day") << kNow.addDays(-1) << 1;
        QTest::newRow("almost three") << kNow.addDays(-3).addSecs(60) << 2;
        QTest::newRow("three") << kNow.addDays(-3) << 3;
        QTest::newRow("future") << kNow.addDays(2) << -2;
    }

    void wholeDays()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, days);
        QCOMPARE(KXADSupport::wholeDays(from, kNow), days);
    }

    void wholeDaysAcrossTimeZones()
    {
        // A re-arm time read back from disk in UTC against now in a zone east of it: 1 day 23 h
        // apart, though their own dates are three days apart.
        const QDateTime stored(QDate(2013, 12, 31), QTime(23, 0), Qt::UTC);
        // The offset is applied before counting: 06:00 at UTC+8 is 22:00 UTC the previous day, 47
        // hours after stored. That is one whole day, short of a two-day interval.
        const QDateTime now(QDate(2014, 1, 3), QTime(6, 0), Qt::OffsetFromUTC, 8 * 3600);
        QCOMPARE(KXADSupport::wholeDays(stored, now), 1);
        QVERIFY(!KXADSupport::shouldRearm(stored, 2, now));
    }

    void rearm_data()
    {
        QTest::addColumn<int>("daysAgo"); // < -100: no date stored
        QTest::addColumn<int>("nextDays"); // 0: not stored
        QTest::addColumn<bool>("armed");
        // A first launch with nothing stored arms. Otherwise the whole days since the stored date
        // must reach the stored interval, so a missing interval or a date in the future does not
        // arm.
        QTest::newRow("first launch") << -999 << 0 << true;
        QTest::newRow("one day of three") << 1 << 3 << false;
        QTest::newRow("three of three") << 3 << 3 << true;
        QTest::newRow("five of three") << 5 << 3 << true;
        QTest::newRow("day count lost") << 9 << 0 << false;
        QTest::newRow("clock set back") << -2 << 3 << false;
    }

    void rearm()
    {
        QFETCH(int, daysAgo);
        QFETCH(int, nextDays);
        QFETCH(bool, armed);
        test::VirtualTime time;
        kit::Clock::instance().setNow(kNow);
        auto &defaults = kit::UserDefaults::standard();
        const QDateTime last = kNow.addDays(-daysAgo);
        if (daysAgo > -100)
            defaults.setObject(last, KXADSupport::lastShowUpdatingDateKey);
        if (nextDays)
            defaults.setInteger(nextDays, KXADSupport::nextShowAfterDaysKey);

        const KXADSupport &ad = KXADSupport::shareADSupport();
        QCOMPARE(ad.haveUpdatingWallAD(), armed);
        if (armed) {
            // When armed, the count is expected within 2 to 8, the stored date moves to now and a
            // new interval of 2 to 5 days is stored. Otherwise the stored date is neither removed
            // nor created.
            QVERIFY(ad.haveUpdatingCount() >= 2 && ad.haveUpdatingCount() <= 8);
            QCOMPARE(defaults.dateForKey(KXADSupport::lastShowUpdatingDateKey), kNow);
            const qint64 next = defaults.integerForKey(KXADSupport::nextShowAfterDaysKey);
            QVERIFY(next >= 2 && next <= 5);
        } else {
            QCOMPARE(defaults.dateForKey(KXADSupport::lastShowUpdatingDateKey).isValid(), daysAgo > -100);
        }
    }

    void drawsBelowTheMinimumAreDrawnAgain()
    {
        // The count is drawn first: 0 and 1 are below 2 and drawn again, so 7 is kept. The
        // interval then skips 1 and 0 and keeps 4.
        scriptDraws({0, 1, 7, 1, 0, 4});
        const KXADSupport &ad = KXADSupport::shareADSupport();
        QCOMPARE(ad.haveUpdatingCount(), 7);
        QCOMPARE(kit::UserDefaults::standard().integerForKey(KXADSupport::nextShowAfterDaysKey), 4);
    }

    void drawsExactlyAtTheMinimumAreKept()
    {
        // The first 2 is kept for the count and the second for the interval, leaving 8 and 5
        // unused, so a draw equal to 2 ends each redraw.
        scriptDraws({2, 2, 8, 5});
        const KXADSupport &ad = KXADSupport::shareADSupport();
        QCOMPARE(ad.haveUpdatingCount(), 2);
        QCOMPARE(kit::UserDefaults::standard().integerForKey(KXADSupport::nextShowAfterDaysKey), 2);
    }

    void creationStartsFromTheStoredPopupValue()
    {
        QVERIFY(KXADSupport::shareADSupport().supportPopupAD());
        QVERIFY(!KXADSupport::shareADSupport().supportWallAD());
        // The restart comes before the key is written and the instance is read only after it, so
        // the new instance starts from the stored false.
        m_fresh->restart();
        kit::UserDefaults::standard().setBool(false, KXADSupport::supportPopupADKey);
        QVERIFY(!KXADSupport::shareADSupport().supportPopupAD());
        QVERIFY(!KXADSupport::shareADSupport().supportWallAD());
    }

    void switchReplyIsAppliedAndThePopupValueKept()
    {
        test::TestSite site;
        site.pointSettingsHere();
        const QString path = u"/static/appInit_appid-1.html"_s;
        site.respond(path, R"({"config": {"jifenSwitch": {"ios": 1}}, "unionad": {"AwapsAD": {"xifenIos": 1}}})",
                     "application/json");

        auto &ad = KXADSupport::shareADSupport();
        ad.requestForSupportADorNot();
        // The request is under way as soon as requestForSupportADorNot returns and ends once the
        // reply is handled.
        QVERIFY(ad.isRequestingSwitches());
        QTRY_VERIFY(!ad.isRequestingSwitches());
        QVERIFY(ad.supportWallAD());
        QVERIFY(ad.supportPopupAD());
        // xifenIos 1 turns the popup on for this run only, so the stored key holds false, as in
        // popupSwitch's "on for all" row.
        QCOMPARE(kit::UserDefaults::standard().boolForKey(KXADSupport::supportPopupADKey), false);
        QCOMPARE(site.requestCount(path), 1);

        // The next launch starts from the stored value.
        m_fresh->restart();
        QVERIFY(!KXADSupport::shareADSupport().supportPopupAD());
    }

    void failedOrUnacceptedSwitchReplyChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("server error") << 500 << QByteArray("application/json");
        // The switch request takes JSON and "text/xml", not "text/html".
        QTest::newRow("text/html") << 200 << QByteArray("text/html");
        // The content type is the same as a good reply's, but the body chosen below is cut short
        // so it cannot parse.
        QTest::newRow("not json") << 200 << QByteArray("application/json");
    }

    void failedOrUnacceptedSwitchReplyChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        test::TestSite site;
        site.pointSettingsHere();
        const QString path = u"/static/appInit_appid-1.html"_s;
        const QByteArray body = QTest::currentDataTag() == QByteArray("not json")
            ? QByteArray("{\"config\":")
            : QByteArray(R"({"config": {"jifenSwitch": {"ios": 1}}, "unionad": {"AwapsAD": {"xifenIos": 1}}})");
        // A failing status gets the full good body, so only the status makes the reply fail.
        if (status == 200)
            site.respond(path, body, contentType);
        else
            site.failWith(path, status, body, contentType);

        auto &ad = KXADSupport::shareADSupport();
        // The live popup flag is cleared first, and the stored key is still expected absent
        // afterwards, so neither this setter nor the rejected reply writes it.
        ad.setSupportPopupAD(false);
        ad.requestForSupportADorNot();
        QTRY_VERIFY(!ad.isRequestingSwitches());
        QCOMPARE(site.requestCount(path), 1);
        QVERIFY(!ad.supportWallAD());
        QVERIFY(!ad.supportPopupAD());
        QVERIFY(!kit::UserDefaults::standard().hasKey(KXADSupport::supportPopupADKey));
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(KXADSupportTest)
#include "tst_kxadsupport.moc"
