/*
 * Runs kit::WebView against local test sites and checks what its delegate hears. Links in the
 * kavel-vw scheme reach the delegate and are refused, along with their navigation type, initiator
 * and redirect chain. Other unusual schemes never reach the delegate. Cookies pass both ways
 * between the page and kit::CookieStore, and failed, offline and timed-out loads report error
 * codes. Each test builds a Fixture that shows a phone-sized view wired to a Recorder, then drives
 * pages through Fixture::load and Fixture::run. The kavel-vw scheme is registered once in
 * initTestCase, before any test runs.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/http/Reachability.h"
#include "kit/lists/ScrollView.h"
#include "kit/store/CookieStore.h"
#include "kit/web/WebView.h"

#include <QMap>
#include <QNetworkCookie>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLoadTimeout = 20000;

// Logs every navigation the delegate is asked about and lets any scheme but kavel-vw load.
// Navigations in kavel-vw are kept in appLinks and refused. Start, finish and fail calls go to
// events, and failure codes go to errors.
struct Recorder : kit::WebViewDelegate {
    QList<QUrl> asked;
    QList<kit::WebNavigation> appLinks;
    QStringList events;
    QList<int> errors;

    bool shouldStartLoadWithRequest(kit::WebView *, const kit::WebNavigation &navigation) override
    {
        asked << navigation.url;
        if (navigation.url.scheme() != u"kavel-vw"_s)
            return true;
        appLinks << navigation;
        return false;
    }
    void webViewDidStartLoad(kit::WebView *) override { events << u"start"_s; }
    void webViewDidFinishLoad(kit::WebView *) override { events << u"finish"_s; }
    void didFailLoadWithError(kit::WebView *, const kit::http::Error &error) override
    {
        events << u"fail"_s;
        errors << error.code;
    }
};

// A shown web view of phone size with its delegate, and a fresh cookie store; the engine is
// shared by every test.
struct Fixture {
    test::FreshStart fresh;
    QWidget window;
    kit::WebView *web = nullptr;
    Recorder recorder;

    // Reachability is forced to WiFi so that every test starts online.
    // offlineLoadsFailWithoutSending overrides this after construction.
    Fixture()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        window.resize(320, 480);
        web = new kit::WebView(QRectF(0, 0, 320, 480), &window);
        web->setDelegate(&recorder);
        window.show();
    }
    // Members are destroyed in reverse order, so recorder goes before window and the web view that
    // window owns. Clearing the delegate first stops the view from pointing at a destroyed
    // Recorder.
    ~Fixture() { web->setDelegate(nullptr); }

    void load(const QString &url)
    {
        // The spy is made before the request, so a load that ends at once is still counted. The
        // failure tests rely on loadFinished firing on failure too.
        QSignalSpy finished(web, &kit::WebView::loadFinished);
        // The cache policy skips any stored copy. The 30 is the load timeout, in seconds, as
        // aLoadThatOutlastsItsTimeoutFails shows.
        web->loadRequest(QUrl(url), kit::http::CachePolicy::ReloadIgnoringLocalData, 30);
        QVERIFY(finished.wait(kLoadTimeout));
    }
    QVariant run(const QString &script)
    {
        QVariant result;
        bool done = false;
        // Evaluation is asynchronous: the callback sets result and done, and the wait below spins
        // the event loop until it has run.
        web->stringByEvaluatingJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        // If no result arrives in time, result stays an invalid QVariant, which toString() turns
        // into an empty string.
        if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
            qWarning() << "no result from" << script;
        return result;
    }
};

QByteArray page(const QString &body)
{
    // The meta tag fixes the page's encoding as UTF-8 whatever the response headers say.
    return (u"<html><head><meta charset='utf-8'></head><body>"_s + body + u"</body></html>"_s).toUtf8();
}

QString cookieValue(const QString &name)
{
    // Returns the value of the first cookie of that name in the shared store, or an empty string
    // when there is none.
    const auto cookies = kit::CookieStore::shared().allCookies();
    for (const QNetworkCookie &cookie : cookies)
        if (cookie.name() == name.toUtf8())
            return QString::fromUtf8(cookie.value());
    return {};
}

QStringList cookieDomains(const QString &name)
{
    // Collects the domain of every cookie with that name, so a second copy of a cookie shows up as
    // a second entry.
    QStringList domains;
    const auto cookies = kit::CookieStore::shared().allCookies();
    for (const QNetworkCookie &cookie : cookies)
        if (cookie.name() == name.toUtf8())
            domains << cookie.domain();
    return domains;
}

// Answers 302 to the address in its "to".
void serveRedirects(test::TestSite &site)
{
    site.handle(u"/go"_s, [](const httplib::Request &req, httplib::Response &res) {
        res.status = 302;
        res.set_header("Location", req.get_param_value("to"));
    });
}

// A page that follows its link "l" once it has loaded, as a tap would.
QByteArray followsItsLink(const QString &href, const QString &more = {})
{
    // The click is queued with setTimeout from the load handler, so it fires after the page has
    // finished loading, as a link click. The optional more is markup placed after the link.
    return page(u"<a id='l' href='%1'>go</a>%2<script>addEventListener('load', function () {"
                "  setTimeout(function () { document.getElementById('l').click(); }, 0); });</script>"_s
                    .arg(href, more));
}

// "redirect, frame, sent by A, through B": the sites named by their base URLs' letters.
QString describe(const kit::WebNavigation &link, const QMap<QString, QString> &sites)
{
    static const QMap<kit::WebNavigationType, QString> types{
        {kit::WebNavigationType::LinkClicked, u"link"_s},        {kit::WebNavigationType::FormSubmitted, u"form"_s},
        {kit::WebNavigationType::BackForward, u"back-forward"_s}, {kit::WebNavigationType::Reload, u"reload"_s},
        {kit::WebNavigationType::Redirect, u"redirect"_s},       {kit::WebNavigationType::Other, u"other"_s}};
    // A URL is reduced to scheme, host and port, then mapped to its letter in sites. An origin not
    // in sites prints as itself, and an empty initiator prints as "nobody".
    auto name = [&sites](const QUrl &url) {
        const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
        return sites.value(origin, origin.isEmpty() ? u"nobody"_s : origin);
    };
    QStringList parts{types.value(link.type), link.isMainFrame ? u"main frame"_s : u"frame"_s,
                      u"sent by "_s + name(link.initiator)};
    QStringList through;
    // Each hop in redirectedFrom is named in order, so a chain through A's /go and then B's /go
    // reads "through A, B".
    for (const QUrl &hop : link.redirectedFrom)
        through << name(hop);
    if (!through.isEmpty())
        parts << u"through "_s + through.join(u", "_s);
    return parts.join(u", "_s);
}

} // namespace

class WebViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The scheme is registered once for the whole run, before any page can send a kavel-vw link.
    void initTestCase() { kit::WebView::registerAppScheme("kavel-vw"); }

    void appLinksReachTheDelegateBeforeTheyLoad()
    {
        test::TestSite site;
        site.respond(u"/links.html"_s,
                     page(u"<a id='tab' href='kavel-vw://switchTab/2'>tab</a>"
                          "<a id='video' href='kavel-vw://video/50001'>video</a>"_s),
                     "text/html; charset=utf-8");
        Fixture f;
        f.load(site.url(u"/links.html"_s));
        QCOMPARE(f.recorder.events, QStringList({u"start"_s, u"finish"_s}));

        f.recorder.events.clear();
        f.run(u"document.getElementById('video').click()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(f.recorder.asked.last().toString(), u"kavel-vw://video/50001"_s, kLoadTimeout);
        // The engine lowers the case of what stands where a host would.
        f.run(u"document.getElementById('tab').click()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(f.recorder.asked.last().toString(), u"kavel-vw://switchtab/2"_s, kLoadTimeout);

        // A refused link leaves the page as it was and reports nothing.
        f.run(u"1"_s);
        // The script round trip just before this gives any navigation the refused clicks might
        // have started time to appear.
        QCOMPARE(f.web->url().path(), u"/links.html"_s);
        QVERIFY(f.recorder.events.isEmpty());
        QVERIFY(!f.web->isLoading());
    }

    void appLinksTellWhoSentThemAndWhereTheyCameFrom_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QString>("sent");
        // What the app loads, each address sending on to the next: "A/link.html" (follows its link,
        // as a tap would), "A/go" (a redirect), "A/framed.html" (holds it in a frame), on site A or B.
        QTest::newRow("a link") << QStringList{u"A/link.html"_s, u"kavel-vw://video/1"_s}
                                << u"link, main frame, sent by A"_s;
        QTest::newRow("a link through a redirect") << QStringList{u"A/link.html"_s, u"B/go"_s, u"kavel-vw://video/2"_s}
                                                   << u"redirect, main frame, sent by A, through B"_s;
        QTest::newRow("a redirect through two hosts")
            << QStringList{u"A/link.html"_s, u"A/go"_s, u"B/go"_s, u"kavel-vw://video/2"_s}
            << u"redirect, main frame, sent by A, through A, B"_s;
        // What led to a document is over once it shows: its own sending on came through nothing.
        QTest::newRow("a document sending itself on") << QStringList{u"B/go"_s, u"A/onload.html"_s}
                                                      << u"redirect, main frame, sent by A"_s;
        QTest::newRow("a link in another host's frame")
            << QStringList{u"A/framed.html"_s, u"B/link.html"_s, u"kavel-vw://video/3"_s} << u"link, frame, sent by B"_s;
        QTest::newRow("a frame sent through another host")
            << QStringList{u"A/framed.html"_s, u"B/go"_s, u"kavel-vw://video/4"_s}
            << u"redirect, frame, sent by A, through B"_s;
        // An iframe whose src points straight at the app scheme has no click or redirect behind
        // it, so its type is other.
        QTest::newRow("a frame pointed at a link") << QStringList{u"A/framed.html"_s, u"kavel-vw://loaded"_s}
                                                   << u"other, frame, sent by A"_s;
    }

    void appLinksTellWhoSentThemAndWhereTheyCameFrom()
    {
        QFETCH(QStringList, chain);
        QFETCH(QString, sent);
        test::TestSite a;
        test::TestSite b;
        for (test::TestSite *site : {&a, &b}) {
            serveRedirects(*site);
            site->handle(u"/link.html"_s, [](const httplib::Request &req, httplib::Response &res) {
                res.set_content(followsItsLink(QString::fromStdString(req.get_param_value("to"))).toStdString(),
                                "text/html");
            });
            site->handle(u"/framed.html"_s, [](const httplib::Request &req, httplib::Response &res) {
                const QString src = QString::fromStdString(req.get_param_value("to")).toHtmlEscaped();
                res.set_content(page(u"<iframe src='%1'></iframe>"_s.arg(src)).toStdString(), "text/html");
            });
        }
        a.respond(u"/onload.html"_s,
                  page(u"<script>addEventListener('load', function () { location.href = 'kavel-vw://loaded'; });</script>"_s),
                  "text/html");
        QString address;
        while (!chain.isEmpty()) {
            QString step = chain.takeLast();
            if (step.startsWith(u"A/"_s) || step.startsWith(u"B/"_s))
                step = (step.startsWith(u'A') ? a : b).baseUrl() + step.mid(1);
            address = address.isEmpty() ? step : step + u"?to="_s + QString::fromLatin1(QUrl::toPercentEncoding(address));
        }
        Fixture f;
        f.web->loadRequest(QUrl(address));
        // Only the first app link is described, and the size check after it shows that the
        // delegate was asked about it exactly once.
        QTRY_VERIFY_WITH_TIMEOUT(!f.recorder.appLinks.isEmpty(), kLoadTimeout);
        QCOMPARE(describe(f.recorder.appLinks.first(), {{a.baseUrl(), u"A"_s}, {b.baseUrl(), u"B"_s}}), sent);
        QCOMPARE(f.recorder.appLinks.size(), 1);
    }

    void aPageThatSendsALinkAsItLoadsStillFinishes()
    {
        test::TestSite site;
        site.respond(u"/onload.html"_s,
                     page(u"<script>addEventListener('load', function () { location.href = 'kavel-vw://loaded'; });</script>"_s),
                     "text/html");
        Fixture f;
        f.load(site.url(u"/onload.html"_s));
        QCOMPARE(f.recorder.events, QStringList({u"start"_s, u"finish"_s}));
        QCOMPARE(f.recorder.asked.last().toString(), u"kavel-vw://loaded"_s);
        QVERIFY(!f.web->isLoading());
    }

    void linksOfOtherSchemesNeverLoad()
    {
        Fixture f;
        QSignalSpy finished(f.web, &kit::WebView::loadFinished);
        f.web->loadHTMLString(u"<a id='mail' href='mailto:someone@example.com'>m</a>"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        f.recorder.asked.clear();
        // Neither the mailto link nor the file: assignment may reach the delegate at all. The
        // script ends in 1 so that run() gets a value back.
        f.run(u"document.getElementById('mail').click(); location.href = 'file:///etc/passwd'; 1"_s);
        // A second round trip gives any navigation those two lines started time to happen.
        f.run(u"1"_s);
        QVERIFY(f.recorder.asked.isEmpty());
        // loadHTMLString leaves the view on a data: URL, so still being there shows that nothing
        // else loaded.
        QCOMPARE(f.web->url().scheme(), u"data"_s);
    }

    void cookiesAreSharedBothWays()
    {
        test::TestSite site;
        site.handle(u"/cookie.html"_s, [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Set-Cookie", "b=10086; Path=/");
            res.set_content("<html><body>ok</body></html>", "text/html");
        });
        site.respond(u"/plain.html"_s, page(u"plain"_s), "text/html");
        Fixture f;
        QNetworkCookie guide("mobile_guide", "1");
        // The leading dot and the far expiry date make this a persistent domain cookie for
        // 127.0.0.1.
        guide.setDomain(u".127.0.0.1"_s);
        guide.setPath(u"/"_s);
        guide.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(10000000));
        QVERIFY(kit::CookieStore::shared().setCookie(guide));

        // The app's cookie goes with the page's request, the page's cookie comes back to the app.
        f.load(site.url(u"/cookie.html"_s));
        // value(0) is the first recorded request to that path. If the cookie is missing, it
        // compares as empty and the check fails.
        QCOMPARE(site.requests(u"/cookie.html"_s).value(0).cookies.value(u"mobile_guide"_s), u"1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cookieValue(u"b"_s), u"10086"_s, kLoadTimeout);

        // A cookie the page's script sets or deletes does so in the app too.
        f.run(u"document.cookie = 'n=xiaoming; path=/'"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cookieValue(u"n"_s), u"xiaoming"_s, kLoadTimeout);
        f.run(u"document.cookie = 'n=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cookieValue(u"n"_s), QString(), kLoadTimeout);

        // The app storing its cookie again (the engine replaces its copy) keeps it as the app set it.
        QVERIFY(kit::CookieStore::shared().setCookie(guide));
        f.load(site.url(u"/plain.html"_s));
        // A single domain entry shows that storing the cookie again did not leave a second copy
        // beside the app's own.
        QCOMPARE(cookieDomains(u"mobile_guide"_s), QStringList{u".127.0.0.1"_s});
        // The recorded requests are cleared so that value(0) below is the request made after the
        // cookies were deleted.
        site.clearRequests();
        kit::CookieStore::shared().deleteAllCookiesForUrl(QUrl(site.baseUrl()));
        // The deletion reaches the page asynchronously, so the script is retried until
        // document.cookie reads empty.
        QTRY_COMPARE_WITH_TIMEOUT(f.run(u"document.cookie"_s).toString(), QString(), kLoadTimeout);
        f.load(site.url(u"/plain.html"_s));
        QVERIFY(site.requests(u"/plain.html"_s).value(0).cookies.isEmpty());
        QVERIFY(cookieValue(u"b"_s).isEmpty());
    }

    void failuresCarryThePlatformsCodes()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port was free a moment ago and is now closed, so nothing listens on it when the view
        // connects.
        const quint16 closedPort = probe.serverPort();
        probe.close();
        Fixture f;
        f.load(u"http://127.0.0.1:%1/x.html"_s.arg(closedPort));
        // A failed connection reports start and then fail, and never finish.
        QCOMPARE(f.recorder.events, QStringList({u"start"_s, u"fail"_s}));
        QCOMPARE(f.recorder.errors, QList<int>{-1004});

        // An HTTP error status still shows the server's page.
        test::TestSite site;
        site.failWith(u"/missing.html"_s, 404, page(u"gone"_s));
        f.recorder.events.clear();
        f.load(site.url(u"/missing.html"_s));
        QCOMPARE(f.recorder.events, QStringList({u"start"_s, u"finish"_s}));
    }

    void offlineLoadsFailWithoutSending()
    {
        test::TestSite site;
        Fixture f;
        // This is set after the Fixture because the Fixture's constructor forces WiFi.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        f.load(site.url(u"/offline.html"_s));
        // Offline, the load fails without starting: there is no start event, and the site never
        // sees a request.
        QCOMPARE(f.recorder.events, QStringList{u"fail"_s});
        QCOMPARE(f.recorder.errors, QList<int>{-1009});
        QCOMPARE(site.requestCount(u"/offline.html"_s), 0);
    }

    void aLoadThatOutlastsItsTimeoutFails()
    {
        test::TestSite site;
        // hold keeps /slow.html unanswered until releaseHeld(), so only the view's timeout can end
        // the load.
        site.hold(u"/slow.html"_s);
        Fixture f;
        test::VirtualTime time;
        QSignalSpy finished(f.web, &kit::WebView::loadFinished);
        f.web->loadRequest(QUrl(site.url(u"/slow.html"_s)), kit::http::CachePolicy::ReloadIgnoringLocalData, 30);
        // The test waits for the request to arrive before advancing virtual time, so the load is
        // under way when the clock moves.
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/slow.html"_s), 1, kLoadTimeout);
        // VirtualTime drives the 30-second timeout: at 29.9 seconds nothing has finished, and at
        // 30 the load finishes once, with -1001.
        time.advance(29.9);
        QCOMPARE(finished.count(), 0);
        time.advance(0.1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(f.recorder.errors, QList<int>{-1001});
        // Releasing the held request lets the site's thread answer before the site is torn down.
        site.releaseHeld();
    }

    void historyScriptsAndHtmlStrings()
    {
        test::TestSite site;
        site.respond(u"/one.html"_s, page(u"<a id='next' href='/two.html'>two</a>"_s), "text/html");
        site.respond(u"/two.html"_s, page(u"two"_s), "text/html");
        Fixture f;
        f.load(site.url(u"/one.html"_s));
        // A first load leaves nothing in the history to go back to.
        QVERIFY(!f.web->canGoBack());
        QSignalSpy finished(f.web, &kit::WebView::loadFinished);
        f.run(u"document.getElementById('next').click()"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        QCOMPARE(f.web->url().path(), u"/two.html"_s);
        QVERIFY(f.web->canGoBack());

        f.web->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(f.web->url().path(), u"/one.html"_s, kLoadTimeout);
        // canGoForward is polled because it is checked only once the back navigation has changed
        // the URL.
        QTRY_VERIFY_WITH_TIMEOUT(f.web->canGoForward(), kLoadTimeout);

        finished.clear();
        f.web->loadHTMLString(u"<p id='p'>空白</p>"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        // Reading the text back through script checks that the non-ASCII string survives
        // loadHTMLString.
        QCOMPARE(f.run(u"document.getElementById('p').textContent"_s).toString(), u"空白"_s);
    }

    void aWheelAtThePagesTopPullsTheScrollView()
    {
        Fixture f;
        QSignalSpy finished(f.web, &kit::WebView::loadFinished);
        f.web->loadHTMLString(u"<p>top</p>"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        // The engine view's focus proxy is the widget that takes input, so the wheel event is sent
        // there instead of to the WebView.
        QWidget *surface = f.web->engineView()->focusProxy();
        QVERIFY(surface);
        QCOMPARE(f.web->scrollView()->contentOffset().y(), 0.0);
        // A positive delta scrolls up. At the page's top, the scroll view takes the pull and its
        // offset goes below zero.
        uitest::wheel(surface, QPointF(100, 100), 240);
        QVERIFY(f.web->scrollView()->contentOffset().y() < 0);
    }
};

KAVEL_TEST(WebViewTest)
#include "tst_webview.moc"
