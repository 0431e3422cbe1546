/*
 * Exercises KXCommon::requestGETInViewController, which fetches a URL for a screen and passes the
 * parsed JSON to a success closure or an error to an optional failure closure. On failure a banner
 * is shown on the screen's view, or on the key window when the screen is null, before the failure
 * closure runs. Requests are checked against a local test site that can answer, fail or hold a
 * path, with VirtualTime for the timeout. Each test gets a new kit::Context, emplaced in init and
 * reset in cleanup.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "common/KXCommon.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kPath = u"/api/list_action-index_page-1.html"_s;
}

class KXCommonGetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_context.emplace(); }
    void cleanup() { m_context.reset(); }

    void jsonSentAsHtmlIsAccepted()
    {
        test::TestSite site;
        // The body is JSON but labeled text/html; it is still parsed and no banner is shown.
        site.respond(kPath, R"({"code": 0, "data": [1, 2]})", "text/html; charset=utf-8");
        kit::ViewController screen;
        QVariant got;
        KXCommon::sharedCommon().requestGETInViewController(&screen, site.url(kPath),
                                                            [&](const kit::http::Response &, const QVariant &json) {
                                                                got = json;
                                                            });
        QTRY_VERIFY(got.isValid());
        QCOMPARE(got.toMap().value(u"data"_s).toList().size(), 2);
        QVERIFY(kit::Banner::shownRecords().isEmpty());
    }

    void timeoutShowsItsBannerBeforeTheFailure()
    {
        test::VirtualTime time;
        test::TestSite site;
        // The request stays unanswered until releaseHeld at the end.
        site.hold(kPath);
        kit::ViewController screen;
        int failures = 0;
        int bannersAtFailure = -1;
        KXCommon::sharedCommon().requestGETInViewController(
            &screen, site.url(kPath), [](const kit::http::Response &, const QVariant &) { QFAIL("no reply expected"); },
            [&](const kit::http::Response &, const kit::http::Error &error) {
                QCOMPARE(error.code, -1001);
                bannersAtFailure = int(kit::Banner::shownRecords().size());
                ++failures;
            });
        QTRY_COMPARE(site.requestCount(kPath), 1);
        // Nothing fails at 11.9 seconds; at 12.0 the failure closure runs with the timed-out code.
        time.advance(11.9);
        QCOMPARE(failures, 0);
        time.advance(0.1);
        QCOMPARE(failures, 1);
        // The banner count read inside the failure closure is already 1, so the banner is shown
        // before the closure runs.
        QCOMPARE(bannersAtFailure, 1);
        const auto record = kit::Banner::shownRecords().first();
        QCOMPARE(record.title, u"请求超时"_s);
        QCOMPARE(record.type, kit::Banner::Type::Error);
        QVERIFY(record.subtitle.isEmpty());
        // The banner is attached to the requesting screen's view.
        QCOMPARE(record.screenView.data(), screen.view());
        site.releaseHeld();
    }

    void offlineSendsNothing()
    {
        test::TestSite site;
        // With reachability forced to none, the call fails with the offline code without sending
        // anything; the success closure may be empty here.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        kit::ViewController screen;
        int code = 0;
        KXCommon::sharedCommon().requestGETInViewController(
            &screen, site.url(kPath), {},
            [&](const kit::http::Response &, const kit::http::Error &error) { code = error.code; });
        QTRY_COMPARE(code, -1009);
        QCOMPARE(kit::Banner::shownRecords().first().title, u"网络连接异常"_s);
        QCOMPARE(site.requestCount(kPath), 0);
    }

    void otherFailuresShowTheirOwnText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("code");
        // Rows map a 500 status to -1011, a JSON body sent as text/plain to -1016 and a body that
        // is not JSON to 3840.
        QTest::newRow("server error") << 500 << QByteArray("{}") << QByteArray("application/json") << -1011;
        QTest::newRow("plain text") << 200 << QByteArray("{}") << QByteArray("text/plain") << -1016;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << QByteArray("text/html") << 3840;
    }

    void otherFailuresShowTheirOwnText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, code);
        test::TestSite site;
        if (status == 200)
            site.respond(kPath, body, contentType);
        else
            site.failWith(kPath, status, body, contentType);
        kit::http::Error seen;
        bool failed = false;
        // No screen: the banner goes to the key window, and a missing failure closure is fine too.
        KXCommon::sharedCommon().requestGETInViewController(nullptr, site.url(kPath), {},
                                                            [&](const kit::http::Response &, const kit::http::Error &e) {
                                                                seen = e;
                                                                failed = true;
                                                            });
        // The second request has no failure closure but still shows its banner, which is why two
        // banners are expected.
        KXCommon::sharedCommon().requestGETInViewController(nullptr, site.url(kPath), {});
        QTRY_VERIFY(failed);
        QCOMPARE(seen.code, code);
        QTRY_COMPARE(kit::Banner::shownRecords().size(), 2);
        // None of these codes has a fixed title, so the banner title is the error's own
        // description.
        QCOMPARE(kit::Banner::shownRecords().first().title, seen.description);
        QVERIFY(!seen.description.isEmpty());
    }

    void nothingHappensOnceTheScreenIsGone()
    {
        test::TestSite site;
        site.hold(kPath);
        QPointer<kit::ViewController> screen = new kit::ViewController;
        bool called = false;
        // The returned handle shows whether the request is still live.
        const auto handle = KXCommon::sharedCommon().requestGETInViewController(
            screen, site.url(kPath), [&](const kit::http::Response &, const QVariant &) { called = true; },
            [&](const kit::http::Response &, const kit::http::Error &) { called = true; });
        QTRY_COMPARE(site.requestCount(kPath), 1);
        // Deleting the screen ends the request: once the held reply is released and events are
        // processed, neither closure runs and no banner appears.
        delete screen;
        QVERIFY(!handle.isActive());
        site.releaseHeld();
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QVERIFY(kit::Banner::shownRecords().isEmpty());
    }

private:
    // Optional so each test function can build and tear down its own context.
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(KXCommonGetTest)
#include "tst_kxcommon_get.moc"
