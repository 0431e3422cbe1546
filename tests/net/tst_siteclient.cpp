/*
 * Sends requests built by SiteClient to a local test site. It checks which content types each kind
 * of request accepts, when GETs time out, that site GETs skip the local cache, and that an owned
 * request ends with its owner. init() gives each test a fresh start and reports the network as
 * reachable over WiFi. sendTo records each callback in an Outcome.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/http/Reachability.h"
#include "net/SiteClient.h"

#include <QPointer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/mobile/apps/jifen_action-getjifen_udid-abxcd.html"_s;

// Counts callbacks so a test can tell that exactly one of success or failure ran.
struct Outcome {
    int calls = 0;
    int code = 0; // 0: success
    QVariant value;
};

// out is captured by reference and must stay alive until the request ends or is cancelled, so the
// tests wait for the callback before it leaves scope.
kit::http::RequestHandle sendTo(QObject *owner, const kit::http::Request &request, Outcome &out)
{
    return SiteClient::send(
        owner, request,
        [&out](const kit::http::Response &response) {
            ++out.calls;
            out.value = response.value;
        },
        [&out](const kit::http::Response &, const kit::http::Error &error) {
            ++out.calls;
            out.code = error.code;
        });
}

} // namespace

class SiteClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fresh.emplace();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    void repliesTypedAsTheSiteTypesThem_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<int>("code"); // 0: success
        // A default GET takes JSON served as text/html but fails with -1016 on text/xml. A GET
        // asking for text/xml flips that, and a POST takes text/html but not text/plain.
        QTest::newRow("GET, JSON typed as a page") << u"get"_s << QByteArray("text/html; charset=utf-8") << 0;
        QTest::newRow("GET, JSON typed as XML") << u"get"_s << QByteArray("text/xml") << -1016;
        QTest::newRow("a sender's GET asking for XML") << u"get xml"_s << QByteArray("text/xml") << 0;
        QTest::newRow("a sender's GET asking for XML, a page") << u"get xml"_s << QByteArray("text/html") << -1016;
        QTest::newRow("POST, JSON typed as a page") << u"post"_s << QByteArray("text/html") << 0;
        QTest::newRow("POST, plain text") << u"post"_s << QByteArray("text/plain") << -1016;
    }

    void repliesTypedAsTheSiteTypesThem()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, served);
        QFETCH(int, code);
        test::TestSite site;
        site.respond(kPath, R"({"code":0,"jifen":120})", served);
        const QString url = site.url(kPath);
        const kit::http::Request sent = request == u"post"_s ? SiteClient::jsonPost(url, {{u"a"_s, u"1"_s}})
            : request == u"get xml"_s                       ? SiteClient::jsonGet(url, 12.0, u"text/xml"_s)
                                                            : SiteClient::jsonGet(url);
        Outcome out;
        sendTo(nullptr, sent, out);
        QTRY_COMPARE(out.calls, 1);
        QCOMPARE(out.code, code);
        if (code == 0)
            QCOMPARE(out.value.toMap().value(u"jifen"_s).toInt(), 120);
    }

    void getsGiveUpAtTheirTimeout_data()
    {
        QTest::addColumn<double>("timeout");
        // 0.0 selects the plain jsonGet, whose limit the test expects to be 12 seconds.
        QTest::newRow("the common GET") << 0.0;
        QTest::newRow("the exchange's own") << 5.0;
    }

    void getsGiveUpAtTheirTimeout()
    {
        QFETCH(double, timeout);
        test::VirtualTime time;
        test::TestSite site;
        site.hold(kPath);
        const QString url = site.url(kPath);
        Outcome out;
        sendTo(nullptr, timeout > 0 ? SiteClient::jsonGet(url, timeout) : SiteClient::jsonGet(url), out);
        // Time is advanced only once the held request has reached the site.
        QTRY_COMPARE(site.requestCount(kPath), 1);
        const double limit = timeout > 0 ? timeout : 12.0;
        // At 0.1 s short of the limit nothing has been called, and at the limit the failure
        // callback gets -1001.
        time.advance(limit - 0.1);
        QCOMPARE(out.calls, 0);
        time.advance(0.1);
        QCOMPARE(out.calls, 1);
        QCOMPARE(out.code, -1001);
        site.releaseHeld();
    }

    // The site says its answer may be kept for an hour: a GET to the site asks it again all the same,
    // where a request left to the protocol's rules takes the kept answer.
    void getsAreNeverAnsweredFromTheLocalCache_data()
    {
        QTest::addColumn<bool>("siteGet");
        QTest::addColumn<int>("asked");
        QTest::newRow("the site's GET") << true << 2;
        QTest::newRow("by the protocol's rules") << false << 1;
    }

    void getsAreNeverAnsweredFromTheLocalCache()
    {
        QFETCH(bool, siteGet);
        QFETCH(int, asked);
        test::TestSite site;
        site.handle(kPath, [](const httplib::Request &, httplib::Response &res) {
            // The reply allows an hour of caching.
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(R"({"jifen":120})", "application/json");
        });
        const QString url = site.url(kPath);
        // Two identical sends are made. The site GET is answered by the site both times, a plain
        // Request::get only once.
        for (int i = 0; i < 2; ++i) {
            Outcome out;
            sendTo(nullptr, siteGet ? SiteClient::jsonGet(url) : kit::http::Request::get(url), out);
            QTRY_COMPARE(out.calls, 1);
            QCOMPARE(out.code, 0);
        }
        QCOMPARE(site.requestCount(kPath), asked);
    }

    void aRequestGoesWithItsOwner()
    {
        test::TestSite site;
        site.hold(kPath);
        // The site types its balance as XML.
        const kit::http::Request balance = SiteClient::jsonGet(site.url(kPath), 12.0, u"text/xml"_s);
        auto *owner = new QObject;
        Outcome owned;
        const kit::http::RequestHandle handle = sendTo(owner, balance, owned);
        Outcome unowned;
        sendTo(nullptr, balance, unowned);
        // The owner is deleted only after both held requests have reached the site, so the
        // deletion ends one in flight.
        QTRY_COMPARE(site.requestCount(kPath), 2);
        delete owner;
        QVERIFY(!handle.isActive());
        // Releasing the held replies lets the unowned request succeed, while the owned callback
        // never runs.
        site.releaseHeld();
        QTRY_COMPARE(unowned.calls, 1);
        QCOMPARE(unowned.code, 0);
        QVERIFY(unowned.value.toMap().contains(u"jifen"_s));
        QCOMPARE(owned.calls, 0);
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SiteClientTest)
#include "tst_siteclient.moc"
