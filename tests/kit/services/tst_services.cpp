/*
 * Tests the small service classes through the shared ServiceLog, which records calls in order as
 * "service.method" names with their arguments. Covered are analytics, updater settings, the Waps
 * identifier, connect and points, the browser's link filter, and the rating prompt. Tests of
 * deferred answers use VirtualTime and advance it by zero so queued work runs. The identifier
 * tests use a TempHome to check that the id is written under services/waps-advertising-id and read
 * back, and that a FreshStart yields a different one.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/services/Analytics.h"
#include "kit/services/InHouseUpdater.h"
#include "kit/services/RatingPrompt.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/SystemBrowser.h"
#include "kit/services/WapsSDK.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Returns an empty array when the file cannot be opened, so a missing file just fails the
// comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_context.emplace(); }
    void cleanup() { m_context.reset(); }

    void callsAreRecordedInOrderAcrossServices()
    {
        kit::Analytics::start(u"key"_s, 1, u"渠道"_s);
        kit::InHouseUpdater::setShowsUserSettings(false);
        kit::Analytics::event(u"user_follow"_s, {{u"vid"_s, 7}});

        auto &log = kit::ServiceLog::shared();
        // With no argument, names() lists every call across all services in the order made.
        QCOMPARE(log.names(), (QStringList{u"analytics.start"_s, u"updater.setShowsUserSettings"_s,
                                           u"analytics.event"_s}));
        QCOMPARE(log.names(u"analytics"_s).size(), 2);
        const auto event = log.last(u"analytics"_s, u"event"_s);
        QCOMPARE(event.args.value(u"eventId"_s).toString(), u"user_follow"_s);
        // Event attributes are logged as one map, so the vid 7 is read back through toMap().
        QCOMPARE(event.args.value(u"attributes"_s).toMap().value(u"vid"_s).toInt(), 7);
        QCOMPARE(log.last(u"analytics"_s, u"start"_s).args.value(u"channelId"_s).toString(), u"渠道"_s);
        QVERIFY(!kit::InHouseUpdater::showsUserSettings());
    }

    void advertisingIdentifierIsStablePerDataDirectory()
    {
        test::TempHome home;
        kit::Context run;
        const QString id = kit::WapsSDK::advertisingIdentifier();
        // Uppercase hex in 8-4-4-4-12 groups joined by hyphens; static so the pattern is compiled
        // once.
        static const QRegularExpression form(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(kit::WapsSDK::advertisingIdentifier(), id); // its file may not be written yet
        QThreadPool::globalInstance()->waitForDone();         // the file is written on a worker
        QCOMPARE(readAll(home.path() + u"/services/waps-advertising-id"_s), id.toLatin1());
        QCOMPARE(kit::WapsSDK::advertisingIdentifier(), id);

        // A fresh start is expected to produce a new id, not reuse the one written above.
        test::FreshStart other;
        QVERIFY(kit::WapsSDK::advertisingIdentifier() != id);
        // Waits for the new id's background write, so no write is still running when the test
        // returns.
        QThreadPool::globalInstance()->waitForDone();
    }

    // A later launch finds the id the first one made.
    void advertisingIdentifierSurvivesARestart()
    {
        test::TempHome home;
        kit::Context run;
        const QString stored = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s;
        QVERIFY(QDir().mkpath(home.path() + u"/services"_s));
        QFile file(home.path() + u"/services/waps-advertising-id"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds the id plus a trailing newline; the id read back must come without it.
        file.write(stored.toLatin1() + "\n");
        file.close();
        QCOMPARE(kit::WapsSDK::advertisingIdentifier(), stored);
    }

    void macAddressIsAFixedFake()
    {
        QCOMPARE(kit::WapsSDK::macAddress(), u"02:00:00:00:00:00"_s);
    }

    void connectWithAnAppIdReportsSuccessLater()
    {
        test::VirtualTime time;
        int successes = 0;
        QObject owner;
        kit::NotificationCenter::defaultCenter().addObserver(&owner, kit::WapsSDK::connectSuccessNotification(),
                                                             [&](const kit::Notification &) { ++successes; });
        // The call with an empty app id must not post a success notice; only the second counts,
        // and even that arrives on the next time step.
        kit::WapsSDK::connect(QString(), u"appstore"_s, u"U"_s);
        kit::WapsSDK::connect(u"abc"_s, u"appstore"_s, u"U"_s);
        QCOMPARE(successes, 0);
        time.advance(0);
        QCOMPARE(successes, 1);
        QCOMPARE(kit::ServiceLog::shared().last(u"waps"_s, u"connect"_s).args.value(u"userId"_s).toString(), u"U"_s);
    }

    void wapsPointsArriveLaterAsANotification()
    {
        test::VirtualTime time;
        QList<int> received;
        QObject owner;
        kit::NotificationCenter::defaultCenter().addObserver(
            &owner, kit::WapsSDK::pointsNotification(),
            [&](const kit::Notification &note) { received << note.userInfo.value(u"points"_s).toInt(); });
        // Sets the value the next getPoints will report. The names check below shows this setter
        // is not logged itself.
        kit::WapsSDK::setPointsForTesting(35);
        kit::WapsSDK::getPoints();
        QVERIFY(received.isEmpty());
        time.advance(0);
        QCOMPARE(received, QList<int>{35});
        QCOMPARE(kit::ServiceLog::shared().names(u"waps"_s), QStringList{u"waps.getPoints"_s});
    }

    // Accepted are only http or https links that have a host; the uppercase "HTTPS" row shows the
    // scheme is matched regardless of case.
    void browserTakesOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << u"http://example.com/app/id1"_s << true;
        QTest::newRow("https") << u"HTTPS://example.com/"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("bridge") << u"kavel-vw://video/1"_s << false;
        QTest::newRow("no host") << u"http:///x"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void browserTakesOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        // Refused links are logged too, with accepted false, so the log always matches the return
        // value.
        QCOMPARE(kit::SystemBrowser::openURL(QUrl(link)), accepted);
        const auto call = kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s);
        QCOMPARE(call.args.value(u"accepted"_s).toBool(), accepted);
        // Headless runs never hand anything to a real browser.
        QVERIFY(!kit::SystemBrowser::isOpeningEnabled());
    }

    void ratingsPageGoesThroughTheBrowser()
    {
        // With no ratings page set, nothing reaches the browser log.
        kit::RatingPrompt::openRatingsPage();
        QVERIFY(kit::ServiceLog::shared().calls(u"browser"_s).isEmpty());
        kit::RatingPrompt::setRatingsPage(QUrl(u"https://store.example/app/id42"_s));
        kit::RatingPrompt::openRatingsPage();
        QCOMPARE(kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s).args.value(u"url"_s).toUrl(),
                 QUrl(u"https://store.example/app/id42"_s));
        // Clears the page so it does not stay set after this test.
        kit::RatingPrompt::setRatingsPage(QUrl());
    }

private:
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(ServicesTest)
#include "tst_services.moc"
