/*
 * Tests the kit HTTP Client against a local test::TestSite whose routes each test sets up. Every
 * request goes through sendTo, which records each callback in an Outcome. Tests then wait until
 * the callback count settles. drain sends one more request on the same client, so a test can prove
 * that earlier or cancelled requests never called back. init gives every test a fresh
 * test::FreshStart and sets reachability to WiFi; tests that go offline restore WiFi themselves
 * before draining. The tests cover accepted content types, status and parse failures, timeouts on
 * virtual time, body limits, redirects, URL checks, query and form encoding, cookie jars,
 * cancellation and the on-disk cache.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "kit/store/CookieStore.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kit::http;

namespace {

// The test site serves this page by default with a 200 status and a JSON map that holds a "menu"
// key, and several tests rely on that answer.
const QString kInitPath = u"/app/appInit_appid-1.html"_s;

// Holds what the completion callbacks saw. calls is raised by both success and failure, so 1 means
// the request finished exactly once, and 0 after a drain means no callback ever came.
struct Outcome {
    int calls = 0;
    bool ok = false;
    Response response;
    Error error;
};

// out is captured by reference, so it must outlive any callback that can still fire; tests keep it
// on the stack until they have waited, cancelled or drained. On failure, both the response and the
// error are stored, because failure tests also check the status code and raw data.
RequestHandle sendTo(Client &client, const Request &request, Outcome &out, QObject *context = nullptr)
{
    return client.send(
        request, context,
        [&out](const Response &response) {
            ++out.calls;
            out.ok = true;
            out.response = response;
        },
        [&out](const Response &response, const Error &error) {
            ++out.calls;
            out.ok = false;
            out.response = response;
            out.error = error;
        });
}

// A request that surely completes after everything sent before it on the same client.
void drain(Client &client, const test::TestSite &site)
{
    // Only the count matters: a 404 or any content type still ends the wait, and ReplyKind::Raw
    // keeps the content-type check out of it.
    Outcome last;
    sendTo(client, Request::get(site.url(u"/drain"_s), ReplyKind::Raw), last);
    QTRY_VERIFY_WITH_TIMEOUT(last.calls == 1, 5000);
}

} // namespace

class ClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so no test inherits the previous test's home folder, cookie
    // store or offline state.
    void init()
    {
        // emplace destroys any FreshStart left over before it builds the new one.
        m_fresh.emplace();
        // Reachability is a process-wide singleton, so its test status would otherwise carry over
        // from an offline test.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    // code 0 means success; any other value is the error code expected. The rows show that
    // matching ignores letter case and parameters such as charset, and that text/javascript counts
    // as JSON. An added type widens the accepted set for that one request only: text/plain is
    // still refused with -1016 when text/html was added.
    void jsonContentTypes_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code"); // 0: success
        QTest::newRow("application/json") << QByteArray("application/json") << QStringList() << 0;
        QTest::newRow("other letter case") << QByteArray("Application/JSON") << QStringList() << 0;
        QTest::newRow("text/json with charset") << QByteArray("text/json; charset=utf-8") << QStringList() << 0;
        QTest::newRow("text/javascript") << QByteArray("text/javascript") << QStringList() << 0;
        QTest::newRow("text/html refused") << QByteArray("text/html") << QStringList() << -1016;
        QTest::newRow("text/html asked for") << QByteArray("text/html; charset=utf-8") << QStringList{u"text/html"_s} << 0;
        QTest::newRow("text/plain refused") << QByteArray("text/plain") << QStringList{u"text/html"_s} << -1016;
        QTest::newRow("text/xml asked for") << QByteArray("text/xml") << QStringList{u"text/xml"_s} << 0;
    }

    void jsonContentTypes()
    {
        QFETCH(QByteArray, served);
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        test::TestSite site;
        site.setContentType(kInitPath, served);
        Client client;
        Request request = Request::get(site.url(kInitPath));
        // Applies to this request alone; an empty list keeps only the types the client accepts by
        // default.
        request.acceptableContentTypes = extra;
        Outcome out;
        sendTo(client, request, out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.ok, code == 0);
        if (code == 0) {
            QCOMPARE(out.response.statusCode, 200);
            // Only a successful JSON reply is parsed into value, so this proves the body was
            // decoded and not just received.
            QVERIFY(out.response.value.toMap().contains(u"menu"_s));
        } else {
            QCOMPARE(out.error.code, code);
            QVERIFY(!out.error.description.isEmpty());
        }
    }

    // A non-2xx status fails with -1011 even when its body is valid JSON. A truncated object and a
    // top-level scalar both fail with 3840. A valid body under image/png fails with -1016, so the
    // type is checked as well as the body.
    void serverFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("code");
        QTest::newRow("404") << 404 << QByteArray("not here") << QByteArray("text/plain") << -1011;
        QTest::newRow("500 with json") << 500 << QByteArray("{\"code\":1}") << QByteArray("application/json") << -1011;
        QTest::newRow("malformed json") << 200 << QByteArray("{\"code\": 1,") << QByteArray("application/json") << 3840;
        QTest::newRow("json scalar") << 200 << QByteArray("42") << QByteArray("application/json") << 3840;
        QTest::newRow("wrong type") << 200 << QByteArray("{}") << QByteArray("image/png") << -1016;
    }

    void serverFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, code);
        test::TestSite site;
        // A 200 status goes through respond and any other status through failWith, so that one
        // data table can drive both paths.
        if (status == 200)
            site.respond(u"/api/x.html"_s, body, contentType);
        else
            site.failWith(u"/api/x.html"_s, status, body, contentType);
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/api/x.html"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(!out.ok);
        QCOMPARE(out.error.code, code);
        // Failures still carry the status code and the unparsed body, so a caller can inspect what
        // the server sent.
        QCOMPARE(out.response.statusCode, status);
        QCOMPARE(out.response.data, body);
    }

    // The description of a bad-status failure is a fixed text followed by the numeric status, here
    // 400.
    void plainBadRequestNamesItsStatus()
    {
        test::TestSite site;
        site.failWith(u"/api/x.html"_s, 400, "Bad Request", "text/plain");
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/api/x.html"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.error.code, -1011);
        QCOMPARE(out.error.description, u"请求失败：服务器返回状态码 400"_s);
    }

    // The test site answers paths it does not know with 404, and that 404 must show up in the
    // description.
    void unknownPathIsBadStatus()
    {
        test::TestSite site;
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/no/such/page.html"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.error.code, -1011);
        QVERIFY(out.error.description.contains(u"404"_s));
    }

    // A body that is empty or only whitespace counts as success with no value. With no body at all
    // the content type is not checked, because text/plain succeeds here although it is refused
    // elsewhere.
    void emptyJsonBodyIsSuccessWithoutValue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("lone space") << QByteArray(" ") << QByteArray("application/json");
        QTest::newRow("nothing, any type") << QByteArray() << QByteArray("text/plain");
    }

    void emptyJsonBodyIsSuccessWithoutValue()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        test::TestSite site;
        site.respond(u"/empty"_s, body, contentType);
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/empty"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
        QVERIFY(!out.response.value.isValid());
    }

    // Raw accepts any type. Xml accepts text/xml, with or without a charset, and application/xml,
    // but refuses text/html with -1016.
    void rawAndXmlKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("ok");
        QTest::newRow("raw takes anything") << int(ReplyKind::Raw) << QByteArray("application/octet-stream") << true;
        QTest::newRow("xml text/xml") << int(ReplyKind::Xml) << QByteArray("text/xml; charset=utf-8") << true;
        QTest::newRow("xml application/xml") << int(ReplyKind::Xml) << QByteArray("application/xml") << true;
        QTest::newRow("xml refuses html") << int(ReplyKind::Xml) << QByteArray("text/html") << false;
    }

    // Neither kind parses anything into value. data holds the exact bytes even when the type is
    // refused, which is checked below.
    void rawAndXmlKinds()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, ok);
        test::TestSite site;
        const QByteArray body = "<subs><sub text=\"开场\" time=\"1\" stay=\"2\"/></subs>";
        site.respond(u"/sub.xml"_s, body, contentType);
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/sub.xml"_s), ReplyKind(kind)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.ok, ok);
        QCOMPARE(out.response.data, body);
        QVERIFY(!out.response.value.isValid());
        if (!ok)
            QCOMPARE(out.error.code, -1016);
    }

    // Timeouts run on test::VirtualTime, so advancing it fires them at once without real waiting.
    // The callback runs inside advance, which is why plain QCOMPARE follows it.
    void timeoutAbortsOnVirtualTime()
    {
        test::TestSite site;
        site.hold(u"/slow"_s);
        test::VirtualTime time;
        Client client;
        Request request = Request::get(site.url(u"/slow"_s));
        request.timeout = 12;
        Outcome out;
        sendTo(client, request, out);
        // Waits until the site has the request, so it is truly in flight when the clock moves.
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/slow"_s), 1, 5000);
        // Worked example: after 11.9 of 12 seconds nothing has fired; the next 0.1 reaches exactly
        // 12, and the timeout fires then.
        time.advance(11.9);
        QCOMPARE(out.calls, 0);
        time.advance(0.1);
        QCOMPARE(out.calls, 1);
        QCOMPARE(out.error.code, -1001);
        QCOMPARE(out.error.description, u"请求超时。"_s);
        // The held reply is let go after the timeout. draining then lets it arrive, and calls must
        // stay at 1, so a late answer never produces a second callback.
        site.releaseHeld();
        drain(client, site);
        QCOMPARE(out.calls, 1);
    }

    // Same shape as the test above without setting request.timeout: 59.9 seconds is quiet and 60.0
    // fires, so the default is 60 seconds.
    void defaultTimeoutIsAMinute()
    {
        test::TestSite site;
        site.hold(u"/slow"_s);
        test::VirtualTime time;
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/slow"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/slow"_s), 1, 5000);
        time.advance(59.9);
        QCOMPARE(out.calls, 0);
        time.advance(0.1);
        QCOMPARE(out.calls, 1);
        QCOMPARE(out.error.code, -1001);
    }

    void stalledRequestsFreeTheirConnections_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("timed out") << false;
        QTest::newRow("cancelled") << true;
    }

    // Qt keeps six connections to a host; requests that gave up must give theirs back.
    void stalledRequestsFreeTheirConnections()
    {
        QFETCH(bool, cancel);
        test::TestSite site;
        site.hold(u"/stall"_s);
        test::VirtualTime time;
        Client client;
        QList<RequestHandle> handles;
        // Six held requests to one host take every connection Qt keeps to it.
        Outcome stalled[6];
        for (Outcome &out : stalled) {
            Request request = Request::get(site.url(u"/stall"_s));
            request.timeout = 12;
            handles << sendTo(client, request, out);
        }
        // All six must have reached the site, so each one really holds a connection before it
        // gives up.
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/stall"_s), 6, 5000);
        if (cancel) {
            for (RequestHandle &handle : handles)
                handle.cancel();
        } else {
            // Advancing exactly 12 seconds, the timeout itself, ends all six at once with -1001.
            time.advance(12);
            for (const Outcome &out : stalled)
                QCOMPARE(out.error.code, -1001);
        }

        // If a stalled request kept its connection, this request would queue behind the six
        // forever and the wait below would fail. Raw keeps the content type out of the check.
        Outcome seventh;
        sendTo(client, Request::get(site.url(kInitPath), ReplyKind::Raw), seventh);
        QTRY_COMPARE_WITH_TIMEOUT(seventh.calls, 1, 5000);
        QVERIFY(seventh.ok);
        QCOMPARE(seventh.response.statusCode, 200);
    }

    // A limit of 0 keeps the default. A 64 MB body fails with -1103 under the default whether its
    // length is declared or chunked. Raising the limit to 16 MB for one request lets a 6 MB body
    // through.
    void bodyPastTheLimitFails_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<qint64>("limit"); // 0: the default
        QTest::addColumn<int>("code");     // 0: success
        QTest::newRow("declared length past the default") << false << qint64(0) << -1103;
        QTest::newRow("chunked, past the default") << true << qint64(0) << -1103;
        QTest::newRow("raised for this request") << false << qint64(16 * 1024 * 1024) << 0;
        QTest::newRow("chunked, raised for this request") << true << qint64(16 * 1024 * 1024) << 0;
    }

    void bodyPastTheLimitFails()
    {
        QFETCH(bool, chunked);
        QFETCH(qint64, limit);
        QFETCH(int, code);
        constexpr qint64 kBlock = 64 * 1024;
        // 6 MB for the lengths that should arrive, 64 MB for the ones that should be cut short.
        const qint64 total = code == 0 ? 6 * 1024 * 1024 : 64 * 1024 * 1024;
        // The provider lambdas capture by copy, so the counter sits behind a shared_ptr to be one
        // value across all copies. It is atomic because the site serves on its own side while the
        // test reads it.
        auto written = std::make_shared<std::atomic<qint64>>(0);
        // Bytes that do not compress, and a type the site never compresses.
        std::string noise(size_t(kBlock), '\0');
        // A fixed seed makes the noise the same on every run. Each step keeps only the top byte of
        // the 32-bit state.
        quint32 state = 7;
        for (char &c : noise)
            c = char((state = state * 1664525u + 1013904223u) >> 24);
        test::TestSite site;
        site.handle(u"/huge"_s, [=](const httplib::Request &, httplib::Response &res) {
            const auto write = [=](size_t offset, httplib::DataSink &sink) {
                // Caps a block at the bytes still owed. For example, an offset of total minus
                // 65536 gives a last block of 65536, and no block ever runs past total.
                const size_t size = size_t(std::min<qint64>(kBlock, total - qint64(offset)));
                // write fails once the client stops reading or closes the connection. Returning
                // false then ends the response, so written stops growing there.
                if (!sink.write(noise.data(), size))
                    return false;
                *written += qint64(size);
                return true;
            };
            if (chunked) {
                res.set_chunked_content_provider("application/octet-stream", [=](size_t offset, httplib::DataSink &sink) {
                    // The chunked provider has no declared length, so it ends the stream itself
                    // once offset reaches total.
                    if (qint64(offset) >= total) {
                        sink.done();
                        return true;
                    }
                    return write(offset, sink);
                });
            } else {
                // With a declared length, the client can see the size before any of the body
                // arrives.
                res.set_content_provider(size_t(total), "application/octet-stream",
                                         [=](size_t offset, size_t, httplib::DataSink &sink) { return write(offset, sink); });
            }
        });
        Client client;
        Request request = Request::get(site.url(u"/huge"_s), ReplyKind::Raw);
        if (limit > 0)
            request.maxBodyBytes = limit;
        Outcome out;
        sendTo(client, request, out);
        // A longer wait than elsewhere, since the 6 MB rows really move that many bytes over the
        // local socket.
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 10000);
        if (code == 0) {
            QVERIFY(out.ok);
            QCOMPARE(out.response.data.size(), total);
            return;
        }
        QVERIFY(!out.ok);
        QCOMPARE(out.error.code, code);
        QCOMPARE(out.error.description, u"资源超出了最大大小。"_s);
        // A refused body leaves no partial data in the response.
        QVERIFY(out.response.data.isEmpty());
        // The reading stopped: the site could not push the whole body.
        QTest::qWait(200);
        // If the client had read on to the end, written would equal total; anything less shows the
        // transfer was cut off.
        QVERIFY(*written < total);
    }

    // 307 and 308 would resend the POST body, and 302 is sent on a GET. Every row must fail with
    // -1011 and report the redirect status rather than follow it.
    void redirectsStayOnTheirOrigin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::newRow("307 to the login form") << 307 << true;
        QTest::newRow("308 to the login form") << 308 << true;
        QTest::newRow("302 to the counts request") << 302 << false;
    }

    // Another port is another origin: the form and the cookies must not follow the redirect.
    void redirectsStayOnTheirOrigin()
    {
        QFETCH(int, status);
        QFETCH(bool, post);
        test::TestSite site;
        // A second site on its own port stands for the other origin that the redirect points to.
        test::TestSite elsewhere;
        const std::string target = elsewhere.url(u"/collect.php"_s).toStdString();
        site.handle(u"/login.php"_s, [status, target](const httplib::Request &, httplib::Response &res) {
            res.status = status;
            res.set_header("Location", target);
        });
        QNetworkCookieJar jar;
        // Cookies do not tell ports apart, so following the redirect to the same host would also
        // carry at to the other site.
        jar.setCookiesFromUrl({QNetworkCookie("at", "token42")}, QUrl(site.baseUrl()));
        Client client(&jar);
        const QString url = site.url(u"/login.php"_s);
        Outcome out;
        sendTo(client, post ? Request::post(url, {{u"username"_s, u"星火"_s}, {u"password"_s, u"0c9669ec677a29edba9daea8a68227df"_s}})
                            : Request::get(url),
               out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(!out.ok);
        QCOMPARE(out.error.code, -1011);
        QCOMPARE(out.response.statusCode, status);
        QCOMPARE(out.error.description, u"请求失败：服务器返回状态码 %1"_s.arg(status));
        // draining on the other site first makes sure any request sent there would already be
        // counted.
        drain(client, elsewhere);
        QCOMPARE(elsewhere.requestCount(u"/collect.php"_s), 0);
    }

    // The site redirects the path to itself. The client stops after five hops with -1007, so the
    // site counts the first request plus five hops, six in all.
    void redirectLoopEndsAfterAFewHops()
    {
        test::TestSite site;
        site.handle(u"/loop.html"_s, [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/loop.html"); });
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/loop.html"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(!out.ok);
        QCOMPARE(out.error.code, -1007);
        QCOMPARE(out.error.description, u"重定向次数过多。"_s);
        QCOMPARE(site.requestCount(u"/loop.html"_s), 6); // the request and five hops
    }

    // The site answers after a real delay of 0.2 seconds, well inside the 30 second timeout, so
    // delay alone is not treated as failure.
    void lateAnswerWithinTimeoutSucceeds()
    {
        test::TestSite site;
        site.delay(kInitPath, 0.2);
        Client client;
        Request request = Request::get(site.url(kInitPath));
        request.acceptableContentTypes = {u"text/html"_s};
        request.timeout = 30;
        Outcome out;
        sendTo(client, request, out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
    }

    void closedPortCannotConnect()
    {
        // Binding to port 0 picks a free port. Closing it right away leaves a port where nothing
        // listens, and connecting there fails with -1004.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        Client client;
        Outcome out;
        sendTo(client, Request::get(u"http://127.0.0.1:%1/x.html"_s.arg(port)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.error.code, -1004);
        QCOMPARE(out.error.description, u"未能连接到服务器。"_s);
    }

    // With reachability at None, the client fails with -1009 without contacting the site. The
    // failure still arrives later from the event loop, never inside send.
    void offlineSendsNothing()
    {
        test::TestSite site;
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(kInitPath)), out);
        QCOMPARE(out.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.error.code, -1009);
        // WiFi is restored before drain, or the drain request would fail offline too and prove
        // nothing about the site.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        drain(client, site);
        QCOMPARE(site.requestCount(kInitPath), 0);
    }

    // {base} is replaced with the site's base URL, so the bad part is the only fault in the row.
    // The rows include whitespace, control characters, bad or format-style escapes, schemes other
    // than HTTP, a missing host and text that is not a URL.
    void badUrlSendsNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("space") << u"{base}/app/a b.html"_s;
        QTest::newRow("header injection") << u"{base}/a.html\r\nX-Injected: 1"_s;
        QTest::newRow("tab") << u"{base}/a\t.html"_s;
        QTest::newRow("bad escape") << u"{base}/a%zz.html"_s;
        QTest::newRow("format slot") << u"{base}/list_appver-%s_page-1.html"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("no host") << u"http:///x.html"_s;
        QTest::newRow("not a url") << u"首页"_s;
    }

    void badUrlSendsNothing()
    {
        QFETCH(QString, url);
        test::TestSite site;
        Client client;
        Outcome out;
        sendTo(client, Request::get(url.replace(u"{base}"_s, site.baseUrl())), out);
        QCOMPARE(out.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QCOMPARE(out.error.code, -1000);
        drain(client, site);
        // The site must see only the drain request, so every bad URL was refused before anything
        // went on the wire.
        QCOMPARE(site.requestCount(), 1); // the drain request only
    }

    // Query items go after "?" or, when the URL already has a query, after "&". Values are UTF-8
    // percent-encoded, and a space becomes %20.
    void queryIsAppended_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        QTest::newRow("no query yet") << u"/q.php"_s << u"/q.php?k=a%20b&name=%E8%8B%B1%E9%9B%84"_s;
        QTest::newRow("has a query") << u"/q.php?action=list"_s << u"/q.php?action=list&k=a%20b&name=%E8%8B%B1%E9%9B%84"_s;
    }

    void queryIsAppended()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        test::TestSite site;
        site.respond(u"/q.php"_s, "{}");
        Client client;
        Request request = Request::get(site.url(path));
        request.query = {{u"k"_s, u"a b"_s}, {u"name"_s, u"英雄"_s}};
        Outcome out;
        sendTo(client, request, out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
        const auto seen = site.requests(u"/q.php"_s);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().target, target);
        // Decoding the target on the site gives back the original text, so the encoding is
        // lossless.
        QCOMPARE(seen.first().queryValue(u"name"_s), u"英雄"_s);
    }

    // The password holds the characters that carry meaning in a form body. Each is escaped: & as
    // %26, = as %3D, space as %20 and + as %2B. The site then decodes the exact value back.
    void formPostCarriesEncodedBody()
    {
        test::TestSite site;
        site.respond(u"/login.php"_s, "{\"code\":0}", "text/html");
        Client client;
        Request request = Request::post(site.url(u"/login.php"_s), {{u"username"_s, u"星火@例子.com"_s}, {u"password"_s, u"a&b=c d+e"_s}});
        request.acceptableContentTypes = {u"text/html"_s};
        Outcome out;
        sendTo(client, request, out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
        const auto seen = site.requests(u"/login.php"_s);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().method, u"POST"_s);
        QVERIFY(seen.first().contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(seen.first().body, QByteArray("username=%E6%98%9F%E7%81%AB%40%E4%BE%8B%E5%AD%90.com&password=a%26b%3Dc%20d%2Be"));
        QCOMPARE(seen.first().formValue(u"password"_s), u"a&b=c d+e"_s);
    }

    void cookiesSetBySiteAreSentBack()
    {
        test::TestSite site;
        // Two Set-Cookie headers are added one after the other, so the client has to keep both.
        site.handle(u"/login.php"_s, [](const httplib::Request &, httplib::Response &res) {
            res.headers.emplace("Set-Cookie", "at=token42; Path=/");
            res.headers.emplace("Set-Cookie", "b=1024; Path=/; Max-Age=3600");
            res.set_content("{\"code\":0}", "application/json");
        });
        QNetworkCookieJar jar;
        Client client(&jar);
        Outcome login;
        sendTo(client, Request::post(site.url(u"/login.php"_s), {}), login);
        // Waiting for the login to finish makes sure the jar is filled before the next request
        // reads from it.
        QTRY_COMPARE_WITH_TIMEOUT(login.calls, 1, 5000);
        Outcome next;
        sendTo(client, Request::get(site.url(kInitPath)), next);
        QTRY_COMPARE_WITH_TIMEOUT(next.calls, 1, 5000);
        const auto seen = site.requests(kInitPath);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().cookies.value(u"at"_s), u"token42"_s);
        QCOMPARE(seen.first().cookies.value(u"b"_s), u"1024"_s);
    }

    // With no jar given, the client uses kit::CookieStore::shared(). Each round starts a new
    // FreshStart and still finds exactly one cookie, so the first round's cookie does not reach
    // the second.
    void defaultJarIsTheSharedCookieStore()
    {
        test::TestSite site;
        site.handle(u"/login.php"_s, [](const httplib::Request &, httplib::Response &res) {
            res.headers.emplace("Set-Cookie", "t=session7; Path=/");
            res.set_content("{}", "application/json");
        });
        for (int round = 0; round < 2; ++round) {
            test::FreshStart restart; // a new store each round
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
            Client client;
            Outcome out;
            sendTo(client, Request::get(site.url(u"/login.php"_s)), out);
            QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
            QCOMPARE(client.cookieJar(), &kit::CookieStore::shared());
            const auto cookies = kit::CookieStore::shared().cookiesForUrl(QUrl(site.baseUrl()));
            QCOMPARE(cookies.size(), 1);
            QCOMPARE(cookies.first().value(), QByteArray("session7"));
        }
    }

    // The client neither reparents nor deletes a jar it is given, whether the jar has a parent or
    // not. The QPointers would turn null if either jar were deleted when its client goes away.
    void clientLeavesTheCookieJarToItsOwner()
    {
        QObject owner;
        QPointer<QNetworkCookieJar> jar = new QNetworkCookieJar(&owner);
        auto *unowned = new QNetworkCookieJar;
        QPointer<QNetworkCookieJar> unownedGuard = unowned;
        {
            Client client(jar);
            QCOMPARE(client.cookieJar(), jar.data());
            QCOMPARE(jar->parent(), &owner);
        }
        {
            Client client(unowned);
            QCOMPARE(unowned->parent(), nullptr);
        }
        QVERIFY(jar);
        QVERIFY(unownedGuard);
        // Nothing else owns this jar, so the test frees it itself.
        delete unowned;
    }

    // A failure found at once and a real request both report through the event loop, never during
    // send.
    void completionIsNeverInline()
    {
        test::TestSite site;
        Client client;
        Outcome bad;
        Outcome good;
        sendTo(client, Request::get(u"nope"_s), bad);
        sendTo(client, Request::get(site.url(kInitPath)), good);
        QCOMPARE(bad.calls + good.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(bad.calls + good.calls, 2, 5000);
    }

    // A second cancel does nothing. After cancel, the held reply, once released and drained,
    // brings no callback.
    void cancelledRequestNeverCallsBack()
    {
        test::TestSite site;
        site.hold(u"/held"_s);
        Client client;
        Outcome out;
        RequestHandle handle = sendTo(client, Request::get(site.url(u"/held"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/held"_s), 1, 5000);
        QVERIFY(handle.isActive());
        handle.cancel();
        handle.cancel();
        QVERIFY(!handle.isActive());
        site.releaseHeld();
        drain(client, site);
        QCOMPARE(out.calls, 0);
    }

    // A group counts only requests that are still running. cancelAll ends them. Handles added
    // after cancelAll are cancelled when the group is destroyed, even a request whose answer would
    // come at once.
    void aGroupCancelsWhatStillRuns()
    {
        test::TestSite site;
        site.hold(u"/held"_s);
        Client client;
        Outcome held;
        Outcome done;
        Outcome later;
        {
            kit::http::RequestGroup group;
            group.add(sendTo(client, Request::get(site.url(kInitPath)), done));
            QTRY_COMPARE_WITH_TIMEOUT(done.calls, 1, 5000);
            // The finished request no longer makes the group active.
            QVERIFY(!group.isActive());
            group.add(sendTo(client, Request::get(site.url(u"/held"_s)), held));
            QVERIFY(group.isActive());
            group.cancelAll();
            QVERIFY(!group.isActive());
            // One that would answer at once: the group goes before it can.
            group.add(sendTo(client, Request::get(site.url(kInitPath)), later));
        }
        site.releaseHeld();
        drain(client, site);
        QCOMPARE(held.calls, 0);
        QCOMPARE(later.calls, 0);
    }

    void failureBeforeSendingSkipsAGoneOwner_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("bad url") << false;
        QTest::newRow("offline") << true;
    }

    // The failure is only queued when send returns, so deleting the context before it is delivered
    // must drop it. This holds both for a bad URL and for the offline case.
    void failureBeforeSendingSkipsAGoneOwner()
    {
        QFETCH(bool, offline);
        test::TestSite site;
        if (offline)
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        Client client;
        Outcome out;
        auto *screen = new QObject;
        sendTo(client, Request::get(offline ? site.url(kInitPath) : u"nope"_s), out, screen);
        delete screen;
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        drain(client, site);
        QCOMPARE(out.calls, 0);
    }

    // The failure for an empty URL is queued, not delivered. Cancelling first must drop it, and
    // the site is only needed afterwards for drain.
    void cancelBeforeAnImmediateFailure()
    {
        Client client;
        Outcome out;
        RequestHandle handle = sendTo(client, Request::get(QString()), out);
        handle.cancel();
        test::TestSite site;
        drain(client, site);
        QCOMPARE(out.calls, 0);
    }

    void contextDeathCancels()
    {
        test::TestSite site;
        site.hold(u"/held"_s);
        Client client;
        Outcome out;
        auto *screen = new QObject;
        RequestHandle handle = sendTo(client, Request::get(site.url(u"/held"_s)), out, screen);
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/held"_s), 1, 5000);
        // Deleting the context cancels the request at once, so the handle is inactive without
        // waiting for the event loop.
        delete screen;
        QVERIFY(!handle.isActive());
        site.releaseHeld();
        drain(client, site);
        QCOMPARE(out.calls, 0);
    }

    // The relative Location is resolved on the same site. response.url reports the final URL after
    // the redirect, and the redirected page is still parsed as JSON.
    void finalUrlFollowsRedirect()
    {
        test::TestSite site;
        site.handle(u"/old.html"_s, [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/app/appInit_appid-1.html"); });
        Client client;
        Request request = Request::get(site.url(u"/old.html"_s));
        Outcome out;
        sendTo(client, request, out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
        QCOMPARE(out.response.url.path(), kInitPath);
        QVERIFY(kit::isMap(out.response.value));
    }

    void storedAnswersAreTheOwnersOnly()
    {
        test::TestSite site;
        site.handle(u"/switch.json"_s, [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Cache-Control", "max-age=600");
            res.set_content("{}", "application/json");
        });
        Client client;
        Outcome out;
        sendTo(client, Request::get(site.url(u"/switch.json"_s)), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.ok);
        // Until the worker is done, folder permissions might not be tightened yet, and the check
        // below could see them open.
        QThreadPool::globalInstance()->waitForDone(); // new folders are closed on a worker
        QStringList open;
        // Walks everything under the fresh home's Caches folder, hidden entries included, to check
        // both the number of files and their permissions.
        QDirIterator it(m_fresh->home.path() + u"/Caches"_s, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            // The bool adds 1 for each file, so folders are walked but not counted.
            files += entry.isFile();
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            if (entry.permissions() & others)
                open << entry.filePath();
        }
        // One cacheable answer leaves exactly one stored file, and no entry may grant any group or
        // other permission.
        QCOMPARE(files, 1);
        QCOMPARE(open, QStringList());
    }

    // sent is how many requests reach the site over two sends. Under ProtocolDefault, the second
    // send is answered from the stored answer, fresh for 600 seconds. ReloadIgnoringLocalData goes
    // to the site both times.
    void cachePolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("sent");
        QTest::newRow("protocol default uses a fresh stored answer") << int(CachePolicy::ProtocolDefault) << 1;
        QTest::newRow("reload ignores it") << int(CachePolicy::ReloadIgnoringLocalData) << 2;
    }

    void cachePolicy()
    {
        QFETCH(int, policy);
        QFETCH(int, sent);
        test::TestSite site;
        site.handle(u"/switch.json"_s, [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Cache-Control", "max-age=600");
            res.set_content("{\"jifenSwitch\":{\"ios\":1}}", "application/json");
        });
        Client client;
        for (int i = 0; i < 2; ++i) {
            Request request = Request::get(site.url(u"/switch.json"_s));
            request.cachePolicy = CachePolicy(policy);
            Outcome out;
            sendTo(client, request, out);
            QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
            QVERIFY(out.ok);
            // The cached answer is parsed the same as a network one, so both rounds read ios as 1.
            QCOMPARE(out.response.value.toMap().value(u"jifenSwitch"_s).toMap().value(u"ios"_s).toInt(), 1);
        }
        QCOMPARE(site.requestCount(u"/switch.json"_s), sent);
    }

private:
    // optional lets init and cleanup build and destroy a FreshStart around each test, rather than
    // once per object.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(ClientTest)
#include "tst_client.moc"
