/*
 * Qt Test cases for HomePageWebViewController, plus one KXWebViewController case, each run inside
 * a shell fixture against a local test site. PageFixture sets up the site and shell and registers
 * the scenes. It then pushes a page onto the first tab or presents it in a wrapper, and waits for
 * the load to finish. The tests drive the page by clicking elements through JavaScript or by
 * calling its navigation and scroll callbacks directly. They then advance the shell's clock and
 * read back what was presented, the selected tab, logged service calls, banners, toasts, cookies
 * or logged warnings, often as one string compared against a data-driven expectation. init and
 * cleanup give every slot a fresh environment and reset reachability to Wi-Fi.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "shell/ShellFixture.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "web/HomePageWebViewController.h"
#include "web/KXWebViewController.h"
#include "web/WebScenes.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, shared by settle() and every QTRY wait, so one slow load fails a test rather than
// hanging it.
constexpr int kLoadTimeout = 20000;
// The site page whose elements with ids video, loaded, login and switchTab the tests click to send
// bridge commands.
const QString kBridgePage = u"/mobile/bridge.html"_s;
// The news list page. Tests click its first ".list a" link and expect the detail page
// "/mobile/news_action-detail_id-101.html".
const QString kNewsList = u"/mobile/news_action-list_gameId-1_appver-i1.0_page-1.html"_s;

// The page a pushed or presented HomePageWebViewController shows, in the shell, on the site.
struct PageFixture {
    // Declared first so it is destroyed last, after the shell and the page that still refer to its
    // address.
    test::TestSite site;
    std::unique_ptr<shelltest::Shell> shell;
    // Becomes null if the page is deleted, so a test can check whether a page was closed.
    QPointer<HomePageWebViewController> page;

    PageFixture()
    {
        // Runs before the shell is built, so the shell is created only after settings already
        // point at this site.
        site.pointSettingsHere();
        shell = std::make_unique<shelltest::Shell>(shelltest::fiveTabs());
        registerWebScenes();
        // Login commands then present the fake login screen, whose static "last" lets a test reach
        // and complete it.
        kit::Storyboard::registerScene<shelltest::FakeLogin>(scenes::LoginViewController);
    }

    // Builds the page but does not load it; loading starts once push or present shows it. A path
    // starting with '/' becomes an address on the site, e.g. "/mobile/bridge.html" becomes
    // site.url of that path. A full URL, such as another site's address or a closed port, is used
    // as given.
    HomePageWebViewController *makePage(const QString &pathOrUrl, bool isNeedSecondWebView = false)
    {
        auto *made = new HomePageWebViewController;
        made->setUrlString(pathOrUrl.startsWith(u'/') ? site.url(pathOrUrl) : pathOrUrl);
        made->setTitle(u"活动"_s);
        made->setIsNeedSecondWebView(isNeedSecondWebView);
        return made;
    }

    // Pushed on the first tab, loaded.
    bool push(const QString &path, bool isNeedSecondWebView = false)
    {
        // Stored in the QPointer before pushing, because settle() reads the web view through page.
        page = makePage(path, isNeedSecondWebView);
        shell->wrapper(0)->pushViewController(page, false);
        return settle();
    }

    // In a wrapper the drawer container presents, as the drawer opens pages.
    bool present(const QString &path, bool isNeedSecondWebView = false)
    {
        page = makePage(path, isNeedSecondWebView);
        // Marked as presented before it is shown, as a drawer-opened page would be.
        page->setIsPresent(true);
        shell->drawer->presentViewController(new CustomNavViewController(page), false);
        return settle();
    }

    bool settle()
    {
        // Advances the shell clock by one second before spying on loadFinished. It returns true if
        // the signal arrives within kLoadTimeout, or if the view has already stopped loading
        // because the load finished before the spy was attached.
        shell->time.advance(1);
        QSignalSpy finished(page->webView(), &kit::WebView::loadFinished);
        return finished.wait(kLoadTimeout) || !page->webView()->isLoading();
    }

    void advance(double seconds = 1)
    {
        shell->time.advance(seconds);
    }

    void click(const QString &id)
    {
        // Only queues the click in the web view; callers follow it with a qWait, a QTRY or a clock
        // advance before checking results.
        page->webView()->stringByEvaluatingJavaScript(u"document.getElementById('%1').click()"_s.arg(id));
    }

    // The screen at the root of what the drawer container presents now.
    kit::ViewController *presented() const
    {
        // If the drawer presented a navigation wrapper, its first (root) controller is returned;
        // otherwise the presented controller itself, or null when nothing is presented.
        auto *nav = qobject_cast<kit::NavigationController *>(shell->drawer->presentedViewController());
        return nav ? nav->viewControllers().value(0) : shell->drawer->presentedViewController();
    }
    // What presented() is on top of the page's own wrapper, for a presented page.
    kit::ViewController *presentedOverPage() const
    {
        // Null when the page is gone or has no wrapper, and null when nothing is presented over
        // that wrapper.
        kit::ViewController *wrapper = page ? page->navigationController() : nullptr;
        kit::ViewController *over = wrapper ? wrapper->presentedViewController() : nullptr;
        auto *nav = qobject_cast<kit::NavigationController *>(over);
        return nav ? nav->viewControllers().value(0) : over;
    }
};

QStringList bannerTitles()
{
    // Titles of every banner shown so far, in the order kit::Banner recorded them.
    QStringList titles;
    for (const kit::Banner::Record &record : kit::Banner::shownRecords())
        titles << record.title;
    return titles;
}

QString cookieValue(const QString &name)
{
    // Returns the value of the first cookie with that name in the shared store, or an empty string
    // when none matches.
    const auto cookies = kit::CookieStore::shared().allCookies();
    for (const QNetworkCookie &cookie : cookies)
        if (cookie.name() == name.toUtf8())
            return QString::fromUtf8(cookie.value());
    return {};
}

QByteArray html(const QString &body)
{
    // The meta charset makes the web view read the Chinese text in test bodies as UTF-8.
    return (u"<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>"_s + body + u"</body></html>"_s).toUtf8();
}

// "/go?to=ADDRESS" answers 302 to the address.
void serveRedirects(test::TestSite &site)
{
    site.handle(u"/go"_s, [](const httplib::Request &req, httplib::Response &res) {
        res.status = 302;
        // The "to" parameter arrives already decoded, so Location is the exact address redirect()
        // encoded.
        res.set_header("Location", req.get_param_value("to"));
    });
}

QString redirect(const test::TestSite &site, const QString &to)
{
    return site.url(u"/go?to="_s + QString::fromLatin1(QUrl::toPercentEncoding(to)));
}

// A page that follows its link once it has loaded, as a tap would.
QByteArray followsItsLink(const QString &href)
{
    // setTimeout 0 runs the click after the load handler returns, as a separate task. The href is
    // HTML-escaped so quotes in it cannot break the attribute.
    return html(u"<a id='l' href='%1'>go</a><script>addEventListener('load', function () {"
                "  setTimeout(function () { document.getElementById('l').click(); }, 0); });</script>"_s
                    .arg(href.toHtmlEscaped()));
}

// The web pages' warnings, while it lives.
class PageWarnings {
public:
    // Keeps the handler that was installed before, so messages still reach it and it can be
    // restored.
    PageWarnings() { s_previous = qInstallMessageHandler(collect); }
    ~PageWarnings()
    {
        // Restores the earlier handler and clears the static list, so the next PageWarnings starts
        // with no messages.
        qInstallMessageHandler(s_previous);
        s_seen.clear();
    }
    // Up to where the hosts start: "ignored the bridge command video".
    QStringList refusals() const
    {
        QStringList refused;
        for (const QString &message : std::as_const(s_seen))
            refused << message.section(u" sent by"_s, 0, 0);
        return refused;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only warnings in the "kavel.webpages" category are collected, but every message is still
        // passed on to the previous handler.
        if (type == QtWarningMsg && qstrcmp(context.category, "kavel.webpages") == 0)
            s_seen << message;
        s_previous(type, context, message);
    }
    // Static because a QtMessageHandler is a plain function pointer with no object to hold state,
    // so the collected messages live at class level.
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

// What came of a command: the screen presented, or the refusal logged.
QString outcome(const PageFixture &f, const PageWarnings &warnings)
{
    // The presented part reads e.g. "present MyVideoPlayController 50002". For other scenes,
    // trimmed() drops the trailing space, giving "present LoginViewController". Refusals follow,
    // joined with ", ", and "nothing" stands for neither.
    QStringList seen;
    if (kit::ViewController *screen = f.presented()) {
        const VideoArguments *play = test::argumentsOf(screen, scenes::MyVideoPlayController);
        seen << (u"present "_s + test::sceneOf(screen) + u' ' + (play ? play->videoID : QString())).trimmed();
    }
    seen << warnings.refusals();
    return seen.isEmpty() ? u"nothing"_s : seen.join(u", "_s);
}

} // namespace

class HomePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace ends any earlier FreshStart before building a new one, and cleanup resets it, so
        // each slot runs in its own fresh start.
        m_fresh.emplace();
        // Several tests change reachability, so each test starts again from Wi-Fi.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    // The same bridge page served by another TestSite must not present the video screen. The
    // site's own copy must present it with id 50001.
    void theSitesLinksReachThePageAndForeignOnesDoNot()
    {
        PageFixture f;
        test::TestSite foreign;
        QVERIFY(f.push(foreign.url(kBridgePage)));
        f.click(u"video"_s);
        // Nothing is expected to appear, and a QTRY cannot wait for absence, so a fixed wait gives
        // the click time to act first.
        QTest::qWait(300);
        f.advance();
        QCOMPARE(f.presented(), nullptr);

        // Pops the foreign page and advances the clock before pushing the site's page.
        f.shell->wrapper(0)->popViewController(false);
        f.advance();
        QVERIFY(f.push(kBridgePage));
        f.click(u"video"_s);
        QTRY_VERIFY_WITH_TIMEOUT(f.presented(), kLoadTimeout);
        const VideoArguments *play = test::argumentsOf(f.presented(), scenes::MyVideoPlayController);
        QVERIFY(play);
        QCOMPARE(play->videoID, u"50001"_s);
    }

    void bridgeCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("outcome");
        const QString site = u"http%3A%2F%2F127.0.0.1%2Fabout%2Findex.html"_s;
        // Each row gives a command URL and the joined result string that bridgeCommands builds
        // from it.
        QTest::newRow("video") << u"kavel-vw://video/50002"_s << u"present MyVideoPlayController 50002"_s;
        QTest::newRow("video without an id") << u"kavel-vw://video"_s << u"nothing"_s;
        QTest::newRow("switchTab") << u"kavel-vw://switchtab/2"_s << u"tab 2"_s;
        QTest::newRow("switchTab past the tabs") << u"kavel-vw://switchtab/9"_s << u"nothing"_s;
        QTest::newRow("switchTab not a number") << u"kavel-vw://switchtab/two"_s << u"nothing"_s;
        QTest::newRow("switchTab without an index") << u"kavel-vw://switchtab"_s << u"nothing"_s;
        QTest::newRow("login") << u"kavel-vw://login"_s << u"present LoginViewController"_s;
        QTest::newRow("openout") << u"kavel-vw://openout/"_s + site << u"browser http://127.0.0.1/about/index.html"_s;
        QTest::newRow("download") << u"kavel-vw://download/"_s + site << u"browser http://127.0.0.1/about/index.html"_s;
        // A file address given to openout must reach neither the browser nor any other outcome.
        QTest::newRow("openout of a file") << u"kavel-vw://openout/file%3A%2F%2F%2Fetc%2Fpasswd"_s << u"nothing"_s;
        QTest::newRow("qqlogin that failed") << u"kavel-vw://qqlogin/%7B%22code%22%3A0%7D"_s
                                             << u"banner    QQ登录失败"_s;
        QTest::newRow("qqlogin without a session") << u"kavel-vw://qqlogin/%7B%22code%22%3A1%7D"_s
                                                   << u"banner    QQ登录失败"_s;
        QTest::newRow("qqlogin not JSON") << u"kavel-vw://qqlogin/ok"_s << u"banner    QQ登录失败"_s;
        // home and openin produce none of the outcomes checked here.
        QTest::newRow("home") << u"kavel-vw://home/x"_s << u"nothing"_s;
        QTest::newRow("openin") << u"kavel-vw://openin/x"_s << u"nothing"_s;
    }

    // Each command as the site's page sends it, on a page pushed inside the first tab.
    void bridgeCommands()
    {
        QFETCH(QString, url);
        QFETCH(QString, outcome);
        PageFixture f;
        QVERIFY(f.push(kBridgePage));
        // A link-click navigation to the command URL, with the site's base URL as its fourth
        // field, handed straight to the page's decision method without a real click.
        const kit::WebNavigation link{QUrl(url), kit::WebNavigationType::LinkClicked, true, QUrl(f.site.baseUrl()), {}};
        // Every row expects the page to refuse loading the command URL itself, whatever it does
        // with it.
        QVERIFY(!f.page->shouldStartLoadWithRequest(f.page->webView(), link));
        f.advance();

        QStringList seen;
        if (kit::ViewController *screen = f.presented()) {
            const VideoArguments *play = test::argumentsOf(screen, scenes::MyVideoPlayController);
            seen << (u"present "_s + test::sceneOf(screen) + u' ' + (play ? play->videoID : QString())).trimmed();
        }
        // Index 0 is the tab the page sits on, so any other index means a switchTab took effect.
        // The selection image must then line up with that tab's button.
        if (f.shell->tabs->selectedIndex() != 0) {
            seen << u"tab %1"_s.arg(f.shell->tabs->selectedIndex());
            QCOMPARE(f.shell->tabs->selectImage()->frame(), f.shell->tabs->tabButtonFrame(f.shell->tabs->selectedIndex()));
        }
        // The browser service calls that openout and download made, each with its "url" argument.
        for (const kit::ServiceCall &call : kit::ServiceLog::shared().calls(u"browser"_s))
            seen << u"browser "_s + call.args.value(u"url"_s).toString();
        for (const QString &title : bannerTitles())
            seen << u"banner "_s + title;
        // Parts appear in a fixed order: presented screen, tab, browser calls, banners.
        QCOMPARE(seen.isEmpty() ? u"nothing"_s : seen.join(u", "_s), outcome);
    }

    void commandsComeOnlyStraightFromTheSite_data()
    {
        QTest::addColumn<QStringList>("through");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the site's redirect") << QStringList{u"site"_s} << u"present MyVideoPlayController 50002"_s;
        QTest::newRow("another host's redirect") << QStringList{u"other"_s} << u"ignored the bridge command video"_s;
        QTest::newRow("another host's, back through the site")
            << QStringList{u"other"_s, u"site"_s} << u"ignored the bridge command video"_s;
    }

    // A site page links to addresses that redirect, one to the next, to a command.
    void commandsComeOnlyStraightFromTheSite()
    {
        QFETCH(QStringList, through);
        QFETCH(QString, outcome);
        PageFixture f;
        test::TestSite other;
        serveRedirects(f.site);
        serveRedirects(other);
        QString link = u"kavel-vw://video/50002"_s;
        // Built inside-out: takeLast wraps the command in the last-listed host's redirect first.
        // So {"other", "site"} gives other's /go pointing at site's /go pointing at the command,
        // and the click reaches "other" first.
        while (!through.isEmpty())
            link = redirect(through.takeLast() == u"site"_s ? f.site : other, link);
        f.site.respond(u"/mobile/out.html"_s, html(u"<a id='out' href='%1'>外链</a>"_s.arg(link)), "text/html");
        PageWarnings warnings;
        QVERIFY(f.push(u"/mobile/out.html"_s));
        f.click(u"out"_s);
        // Waits for whichever comes first, a presented screen or a logged refusal.
        QTRY_VERIFY_WITH_TIMEOUT(f.presented() || !warnings.refusals().isEmpty(), kLoadTimeout);
        f.advance();
        // The leading "::" picks the namespace-level outcome() helper, because the local QString
        // named outcome hides it.
        QCOMPARE(::outcome(f, warnings), outcome);
    }

    void framesCommandOnlyForTheirOwnHost_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the site's frame") << u"site"_s << u"present MyVideoPlayController 50003"_s;
        QTest::newRow("another host's frame") << u"other"_s << u"ignored the bridge command video"_s;
        QTest::newRow("a frame sent through another host's redirect") << u"other's redirect"_s
                                                                       << u"ignored the bridge command video"_s;
        QTest::newRow("a frame the page points at a command") << u"command"_s << u"present MyVideoPlayController 50003"_s;
    }

    // A site page holds a frame whose document follows its link to a command, or that is sent to one.
    void framesCommandOnlyForTheirOwnHost()
    {
        QFETCH(QString, frame);
        QFETCH(QString, outcome);
        PageFixture f;
        test::TestSite other;
        serveRedirects(other);
        const QString command = u"kavel-vw://video/50003"_s;
        // Both sites serve the same frame page, so the rows differ only in the host the frame
        // comes from.
        for (test::TestSite *site : {&f.site, &other})
            site->respond(u"/mobile/frame.html"_s, followsItsLink(command), "text/html");
        // Any value other than the three named ones, here "other's redirect", loads the frame
        // through the other host's redirect to the command.
        const QString src = frame == u"site"_s    ? f.site.url(u"/mobile/frame.html"_s)
                            : frame == u"other"_s ? other.url(u"/mobile/frame.html"_s)
                            : frame == u"command"_s ? command
                                                    : redirect(other, command);
        f.site.respond(u"/mobile/framed.html"_s, html(u"<p>有框架的页面</p><iframe src='%1'></iframe>"_s.arg(src)),
                       "text/html");
        PageWarnings warnings;
        QVERIFY(f.push(u"/mobile/framed.html"_s));
        QTRY_VERIFY_WITH_TIMEOUT(f.presented() || !warnings.refusals().isEmpty(), kLoadTimeout);
        f.advance();
        QCOMPARE(::outcome(f, warnings), outcome);
    }

    void drawerPagesLoadTheirFramesInPlace_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("moved");
        QTest::newRow("the site's frame") << u"site"_s << false;
        QTest::newRow("another host's frame") << u"other"_s << false;
        QTest::newRow("a page whose address the site moved") << u"site"_s << true;
    }

    // A drawer page (links open a second page) that holds a frame: nothing pops up, the frame shows.
    void drawerPagesLoadTheirFramesInPlace()
    {
        QFETCH(QString, frame);
        QFETCH(bool, moved);
        PageFixture f;
        test::TestSite other;
        serveRedirects(f.site);
        // A reference to whichever site serves the frame, so requestCount below checks the host
        // that was actually asked.
        test::TestSite &frameSite = frame == u"site"_s ? f.site : other;
        frameSite.respond(u"/mobile/frame.html"_s, html(u"<p id='text'>框架里的内容</p>"_s), "text/html");
        f.site.respond(u"/mobile/framed.html"_s,
                       html(u"<p>有框架的页面</p><iframe src='%1'></iframe>"_s.arg(frameSite.url(u"/mobile/frame.html"_s))),
                       "text/html");
        const QString address = f.site.url(u"/mobile/framed.html"_s);
        // In the moved row the drawer opens the site's redirect, which leads to the framed page.
        // The second-page flag is on for both rows.
        QVERIFY(f.present(moved ? redirect(f.site, address) : address, true));
        // The frame document must have been fetched exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(frameSite.requestCount(u"/mobile/frame.html"_s), 1, kLoadTimeout);
        QTest::qWait(300);
        f.advance();
        // A second-page drawer page must not open a frame's load as a new page, and the main
        // document must stay on the framed page.
        QCOMPARE(f.presentedOverPage(), nullptr);
        QCOMPARE(f.page->webView()->url().path(), u"/mobile/framed.html"_s);
        // Only a same-origin frame's contentDocument can be read from the page, so the text is
        // checked only for the site's frame.
        if (frame == u"site"_s) {
            const QString script = u"document.querySelector('iframe').contentDocument.getElementById('text').textContent"_s;
            QString text;
            // The result comes back through the callback, so the QTRY polls the captured string
            // until it arrives.
            f.page->webView()->stringByEvaluatingJavaScript(script, [&text](const QVariant &v) { text = v.toString(); });
            QTRY_COMPARE_WITH_TIMEOUT(text, u"框架里的内容"_s, kLoadTimeout);
        }
    }

    // As a pull leaves them while the page has not yet said it is ready.
    void theLoadedCommandEndsTheRefresh()
    {
        PageFixture f;
        QVERIFY(f.present(kBridgePage));
        // Both indicators are started by hand, to stand in for a pull that is still waiting for
        // the page.
        f.page->refreshControl()->beginRefreshing();
        f.page->activityIndicator()->startAnimating();
        f.click(u"loaded"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!f.page->refreshControl()->isRefreshing(), kLoadTimeout);
        QVERIFY(!f.page->activityIndicator()->isAnimating());
    }

    // The page's login link presents the fake login over the page's wrapper. Completing it must
    // lead the page to a document titled "checkfans".
    void loginFromAPageRunsCheckfans()
    {
        PageFixture f;
        QVERIFY(f.present(kBridgePage));
        f.click(u"login"_s);
        QTRY_VERIFY_WITH_TIMEOUT(f.presentedOverPage(), kLoadTimeout);
        QVERIFY(shelltest::FakeLogin::last);
        QCOMPARE(f.presentedOverPage(), shelltest::FakeLogin::last.data());
        shelltest::FakeLogin::last->succeed();
        QTRY_COMPARE_WITH_TIMEOUT(f.page->webView()->pageTitle(), u"checkfans"_s, kLoadTimeout);
    }

    void qqLoginWithTheSitesSessionRunsTheHandlerAndCloses()
    {
        PageFixture f;
        // As the login screen opens it: pushed onto the login wrapper, whose handler closes it all.
        auto *login = new kit::ViewController;
        auto *wrapper = new CustomNavViewController(login);
        f.shell->drawer->presentViewController(wrapper, false);
        f.advance();
        int handled = 0;
        auto *page = f.makePage(u"/login.php?action=todirect"_s);
        // The handler counts its runs and dismisses the wrapper on a later main-thread turn. The
        // QPointer skips the dismissal if the wrapper was already deleted.
        page->setQqLoginSuccessHandler([&handled, wrapper = QPointer<kit::ViewController>(wrapper)] {
            ++handled;
            kit::mainAsync([wrapper] {
                if (wrapper)
                    wrapper->dismissViewController(true);
            });
        });
        wrapper->pushViewController(page, false);
        // makePage does not set f.page, and settle() and click() work through it, so it is set by
        // hand.
        f.page = page;
        QVERIFY(f.settle());
        f.click(u"allow"_s);
        QTRY_COMPARE_WITH_TIMEOUT(handled, 1, kLoadTimeout);
        // A successful QQ login must leave the site's session cookie "b" set to 30001.
        QCOMPARE(cookieValue(u"b"_s), u"30001"_s);
        // Two seconds let the dismissal queued by the handler run, so the drawer presents nothing
        // afterwards.
        f.advance(2);
        QCOMPARE(f.shell->drawer->presentedViewController(), nullptr);
        QVERIFY(bannerTitles().isEmpty());
    }

    void qqLoginThatTheUserDeniedShowsTheFailure()
    {
        PageFixture f;
        int handled = 0;
        QVERIFY(f.present(u"/login.php?action=todirect"_s));
        f.page->setQqLoginSuccessHandler([&handled] { ++handled; });
        f.click(u"deny"_s);
        // A denial shows one banner, "   QQ登录失败" with three leading spaces, for 2 seconds, never
        // runs the success handler, and keeps the page open.
        QTRY_COMPARE_WITH_TIMEOUT(bannerTitles(), QStringList{u"   QQ登录失败"_s}, kLoadTimeout);
        QCOMPARE(kit::Banner::shownRecords().value(0).duration, 2.0);
        QCOMPARE(handled, 0);
        QVERIFY(f.page);
    }

    void aRefreshReturnsToThePagesOwnAddress()
    {
        PageFixture f;
        QVERIFY(f.present(kNewsList));
        // The spy is made before the click so the detail page's loadFinished cannot be missed.
        QSignalSpy finished(f.page->webView(), &kit::WebView::loadFinished);
        f.page->webView()->stringByEvaluatingJavaScript(u"document.querySelector('.list a').click()"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        QCOMPARE(f.page->webView()->url().path(), u"/mobile/news_action-detail_id-101.html"_s);

        // The pull went past the threshold, then the drag ended.
        f.page->refreshControl()->beginRefreshing();
        // The signal is emitted by hand, as a pull past the threshold would, which makes the page
        // report it is ready to refresh.
        Q_EMIT f.page->refreshControl()->valueChanged();
        QVERIFY(f.page->isReadyToRefreshWebView());
        // Ending the drag without deceleration starts the reload. The loading flag is set until
        // the reload finishes.
        f.page->scrollViewDidEndDragging(f.page->webView()->scrollView(), false);
        QVERIFY(f.page->isLoadHTML());
        QTRY_COMPARE_WITH_TIMEOUT(f.page->webView()->url().path(), kNewsList, kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!f.page->refreshControl()->isRefreshing(), kLoadTimeout);
        QVERIFY(!f.page->isLoadHTML());
        // Two requests: the first present and the refresh, which went back to the list rather than
        // reloading the detail page.
        QCOMPARE(f.site.requestCount(kNewsList), 2);
    }

    void aDragWithoutAPullGoesNowhere()
    {
        PageFixture f;
        QVERIFY(f.present(kNewsList));
        QSignalSpy finished(f.page->webView(), &kit::WebView::loadFinished);
        f.page->webView()->stringByEvaluatingJavaScript(u"document.querySelector('.list a').click()"_s);
        QVERIFY(finished.wait(kLoadTimeout));
        // Going back leaves the detail page in forward history, so canGoForward confirms the
        // history the next step relies on.
        f.page->backAction(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(f.page->webView()->url().path(), kNewsList, kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(f.page->webView()->canGoForward(), kLoadTimeout);

        // With no pull beforehand, ending a drag must neither navigate nor set the loading flag.
        f.page->scrollViewDidEndDragging(f.page->webView()->scrollView(), false);
        QTest::qWait(300);
        QCOMPARE(f.page->webView()->url().path(), kNewsList);
        QVERIFY(!f.page->isLoadHTML());
    }

    void linksOpenASecondPageWhenAskedTo()
    {
        PageFixture f;
        // With the second-page flag set, a list link opens a new presented page titled "详情" and
        // the list page stays where it is.
        QVERIFY(f.present(kNewsList, true));
        f.page->webView()->stringByEvaluatingJavaScript(u"document.querySelector('.list a').click()"_s);
        QTRY_VERIFY_WITH_TIMEOUT(f.presentedOverPage(), kLoadTimeout);
        auto *second = qobject_cast<HomePageWebViewController *>(f.presentedOverPage());
        QVERIFY(second);
        QCOMPARE(second->titleMark(), u"详情"_s);
        QVERIFY(second->isPresent());
        QCOMPARE(QUrl(second->urlString()).path(), u"/mobile/news_action-detail_id-101.html"_s);
        QCOMPARE(f.page->webView()->url().path(), kNewsList);
    }

    void aFailedLoadShowsTheLabelsAndTheNetworkToast()
    {
        // Listening picks a free local port, and closing it again leaves an address where nothing
        // answers, so the load fails.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString closed = u"http://127.0.0.1:%1/x.html"_s.arg(probe.serverPort());
        probe.close();
        PageFixture f;
        QVERIFY(f.present(closed));
        // Both failure labels must show, the spinner must stop, and a 1-second centered network
        // toast must appear.
        QTRY_VERIFY_WITH_TIMEOUT(!f.page->requestFail()->isHidden(), kLoadTimeout);
        QVERIFY(!f.page->requestFail2()->isHidden());
        QVERIFY(!f.page->activityIndicator()->isAnimating());
        kit::Toast *toast = kit::Toast::current(f.page->view());
        QVERIFY(toast);
        QCOMPARE(toast->text(), u"网络连接异常"_s);
        QCOMPARE(toast->duration(), 1.0);
        QCOMPARE(toast->position(), kit::Toast::Position::Center);
    }

    void theGuideCookieGoesWithTheFirstLoad()
    {
        PageFixture f;
        // Read before presenting. The guide cookie's expiry must be now plus 10,000,000 seconds,
        // within 2 seconds of slack.
        const QDateTime now = kit::Clock::instance().now();
        QVERIFY(f.present(kNewsList));
        // The cookie must already go out with the very first request for the list page.
        QCOMPARE(f.site.requests(kNewsList).value(0).cookies.value(u"mobile_guide"_s), u"1"_s);
        const auto cookies = kit::CookieStore::shared().allCookies();
        const auto guide = std::find_if(cookies.begin(), cookies.end(),
                                        [](const QNetworkCookie &c) { return c.name() == "mobile_guide"; });
        QVERIFY(guide != cookies.end());
        QCOMPARE(guide->domain(), u".127.0.0.1"_s);
        QCOMPARE(guide->path(), u"/"_s);
        QVERIFY(std::abs(now.secsTo(guide->expirationDate()) - 10000000) <= 2);
    }

    void networkChangesShowToasts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("cellular") << int(kit::Reachability::Status::Cellular) << u"你刚离开了Wi-Fi，小心流量哦~"_s
                                  << int(kit::Toast::Position::Center);
        QTest::newRow("none") << int(kit::Reachability::Status::None) << u"没有网络"_s << int(kit::Toast::Position::Bottom);
        // Returning to Wi-Fi shows no toast, so the position column is unused and set to 0.
        QTest::newRow("wifi") << int(kit::Reachability::Status::WiFi) << QString() << 0;
    }

    void networkChangesShowToasts()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, position);
        PageFixture f;
        QVERIFY(f.present(kNewsList));
        // Five seconds pass first, so the no-toast check before the change covers whatever the
        // first load showed.
        f.advance(5);
        QCOMPARE(kit::Toast::current(f.page->view()), nullptr);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status(status));
        // A short wait lets the reachability change reach the page before the toast is read.
        QTest::qWait(50);
        kit::Toast *toast = kit::Toast::current(f.page->view());
        QCOMPARE(toast ? toast->text() : QString(), text);
        if (toast) {
            QCOMPARE(int(toast->position()), position);
            QCOMPARE(toast->duration(), 3.0);
        }
    }

    void offlineLinksDoNothing()
    {
        PageFixture f;
        // Offline, a bridge-command click and a navigation to another site address must both leave
        // the page as it is, with nothing presented over it.
        QVERIFY(f.present(kBridgePage, true));
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        f.click(u"video"_s);
        f.page->webView()->stringByEvaluatingJavaScript(u"location.href = '/mobile/pages.css'"_s);
        QTest::qWait(300);
        f.advance();
        QCOMPARE(f.presentedOverPage(), nullptr);
        QCOMPARE(f.page->webView()->url().path(), kBridgePage);
    }

    void aCoveredPageRunsNoCommands()
    {
        PageFixture f;
        QVERIFY(f.push(kBridgePage));
        // A plain screen presented by the drawer covers the pushed page, and then switchTab must
        // leave the first tab selected.
        f.shell->drawer->presentViewController(new kit::ViewController, false);
        f.advance();
        f.click(u"switchTab"_s);
        QTest::qWait(300);
        f.advance();
        QCOMPARE(f.shell->tabs->selectedIndex(), 0);
    }

    void closingAPresentedPageDismissesItsWrapper()
    {
        PageFixture f;
        QVERIFY(f.present(kNewsList));
        // Closing a presented page must dismiss the wrapper the drawer presented, not just pop
        // inside it.
        f.page->goBackNav(nullptr);
        f.advance();
        QCOMPARE(f.shell->drawer->presentedViewController(), nullptr);
    }

    void tabletVideoPlaysInTheSystemPlayer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        // Each row is the detail reply, as an array or an object. Only an entry with a usable
        // "flv" opens the system player, labeled with its id.
        QTest::newRow("array") << QByteArray("[{\"id\":\"50001\",\"flv\":\"http://127.0.0.1/media/1.mp4\"}]")
                               << u"player http://127.0.0.1/media/1.mp4 50001"_s;
        QTest::newRow("object") << QByteArray("{\"id\":\"50001\",\"flv\":\"http://127.0.0.1/media/2.mp4\"}")
                                << u"player http://127.0.0.1/media/2.mp4 50001"_s;
        QTest::newRow("empty array") << QByteArray("[]") << u"nothing"_s;
        QTest::newRow("no flv") << QByteArray("[{\"id\":\"50001\"}]") << u"nothing"_s;
        QTest::newRow("a local file") << QByteArray("{\"flv\":\"file:///etc/passwd\"}") << u"nothing"_s;
        // A reply that is not JSON shows an alert titled 提示 reading 视频获取失败 instead of playing.
        QTest::newRow("not JSON") << QByteArray("<html>") << u"alert 提示 视频获取失败"_s;
    }

    void tabletVideoPlaysInTheSystemPlayer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        PageFixture f;
        // On a tablet profile the video link fetches the detail reply and uses the system player
        // instead of the in-app video screen.
        kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());
        const QString detail = VideoPlayerViewRequestModel::detailURL(VideoApiConfig::fromSettings(), u"50001"_s);
        // Only the path of the detail address is served, so the site answers the request whatever
        // host the settings give.
        f.site.respond(QUrl(detail).path(), reply, "application/json");
        QVERIFY(f.present(kBridgePage));
        f.page->webView()->stringByEvaluatingJavaScript(u"document.getElementById('video').click()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(f.site.requestCount(QUrl(detail).path()), 1, kLoadTimeout);
        QTest::qWait(200);
        f.advance();

        QString seen = u"nothing"_s;
        if (const MoviePlayerArguments *player = test::argumentsOf(f.presentedOverPage(), scenes::MyPlayViewController))
            seen = u"player "_s + player->contentURL.toString() + u' ' + player->cid;
        // An alert replaces any player result in the string. Clicking its first button runs before
        // the comparison.
        if (kit::AlertView *alert = kit::AlertView::current()) {
            seen = u"alert "_s + alert->title() + u' ' + alert->message();
            alert->clickButton(0);
        }
        QCOMPARE(seen, outcome);
        // Anything presented over the page must be the system player scene.
        if (kit::ViewController *player = f.presentedOverPage())
            QCOMPARE(test::sceneOf(player), u"MyPlayViewController"_s);
    }

    void olderPageLoadsGameAndUserPagesInPlace()
    {
        PageFixture f;
        // The older controller takes its address through setUrlStr and is presented in a wrapper
        // like drawer pages.
        auto *older = new KXWebViewController;
        older->setUrlStr(f.site.url(kBridgePage));
        older->setTitle(u"资料"_s);
        auto *wrapper = new CustomNavViewController(older);
        f.shell->drawer->presentViewController(wrapper, false);
        f.advance();
        QSignalSpy finished(older->webView(), &kit::WebView::loadFinished);
        QVERIFY(finished.wait(kLoadTimeout));
        // Its first request carries kavelMobile=ios, and it logs an analytics beginPage for
        // "Web页面".
        QCOMPARE(f.site.requests(kBridgePage).value(0).queryValue(u"kavelMobile"_s), u"ios"_s);
        QCOMPARE(kit::ServiceLog::shared().last(u"analytics"_s, u"beginPage"_s).args.value(u"page"_s).toString(), u"Web页面"_s);
        QCOMPARE(older->label()->text(), u"资料"_s);
        older->webView()->stringByEvaluatingJavaScript(u"document.getElementById('game').click()"_s);
        // The game link loads in the same view, with the query "from=ios".
        QTRY_COMPARE_WITH_TIMEOUT(older->webView()->url().path(), u"/mobile/game_action-game_gameid-1.html"_s, kLoadTimeout);
        QCOMPARE(older->webView()->url().query(), u"from=ios"_s);
    }

private:
    // Holds the current test's fresh start; init creates it and cleanup ends it.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(HomePageTest)
#include "tst_homepage.moc"
