/*
 * Runs a plain web screen. viewDidLoad turns off bouncing and loads a start address built from
 * m_urlStr and the main web host. Load callbacks drive a progress HUD and an error banner, and
 * analytics tracks the page while it is visible. Bridge links for five commands cancel their
 * navigation and run later through kit::mainAsync; all other addresses load normally. The game and
 * home commands build addresses on the mobile host from their JSON arguments and load them in the
 * same web view.
 */
#include "web/KXWebViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/Analytics.h"
#include "shell/CustomNavViewController.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

const QString KXWebViewController::analyticsPage = u"Web页面"_s;

namespace {

QString mobileHost()
{
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile);
}

} // namespace

KXWebViewController::KXWebViewController(QObject *parent) : WebPageController(parent) {}

QString KXWebViewController::startURL(const QString &urlStr, bool hideToolBar, const QString &mainWebHost)
{
    QString url = urlStr;
    const QUrl host(mainWebHost);
    if (!url.isEmpty() && (url == host.host() || url == host.authority()))
        url = mainWebHost + u"/"_s;
    // The "kavelMobile=ios" query item is added only when the toolbar is shown.
    return hideToolBar ? url : WebBridge::withQueryItem(url, u"kavelMobile=ios"_s);
}

QString KXWebViewController::gamePageURL(const QString &mobileHost, const QString &gid)
{
    // A non-numeric id gives an empty string, which loadInPlace ignores.
    if (!kit::isDigitId(gid))
        return {};
    // The digits fill the %1 placeholder of the game page path; a gid of 42 gives
    // "...gameid-42.html?from=ios" on the mobile host.
    return mobileHost + u"/mobile/game_action-game_gameid-%1.html?from=ios"_s.arg(gid);
}

QString KXWebViewController::userCardURL(const QString &mobileHost, const QString &bid)
{
    if (!kit::isDigitId(bid))
        return {};
    return mobileHost + u"/mobile/home_action-card_bid-%1.html?from=ios"_s.arg(bid);
}

void KXWebViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    setGuideCookie();
    buildWebView(m_hideToolBar);
    // Bouncing is off for this screen.
    webView()->scrollView()->setBounces(false);
    const QString host = kit::Settings::instance().host(kit::Settings::HostRole::MainWeb);
    webView()->loadRequest(QUrl(startURL(m_urlStr, m_hideToolBar, host)));
}

void KXWebViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(title());
    setTitle(QString());
    // Each beginPage here is paired with the endPage in viewWillDisappear.
    kit::Analytics::beginPage(analyticsPage);
}

void KXWebViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    kit::Analytics::endPage(analyticsPage);
}

void KXWebViewController::webViewDidStartLoad(kit::WebView *webView)
{
    Q_UNUSED(webView)
    kit::ProgressHUD::hideAll(view(), false);
    kit::ProgressHUD::show(view());
}

void KXWebViewController::webViewDidFinishLoad(kit::WebView *webView)
{
    kit::ProgressHUD::hideAll(view());
    toolbar()->updateHistory(webView);
}

void KXWebViewController::didFailLoadWithError(kit::WebView *webView, const kit::http::Error &error)
{
    Q_UNUSED(webView)
    kit::ProgressHUD::hideAll(view());
    // The error's own description is given to errorBannerTitle as the fallback text; the banner
    // stays for 1.5 seconds.
    kit::Banner::show(view(), kit::Banner::Type::Error, KXCommon::errorBannerTitle(error.code, error.description), {},
                      1.5);
}

bool KXWebViewController::shouldStartLoadWithRequest(kit::WebView *webView, const kit::WebNavigation &navigation)
{
    Q_UNUSED(webView)
    const std::optional<WebBridge::Link> link = WebBridge::parse(navigation.url.toString(QUrl::FullyEncoded));
    if (!link)
        return true;
    switch (link->command) {
    case WebBridge::Command::Video:
    case WebBridge::Command::Game:
    case WebBridge::Command::Home:
    case WebBridge::Command::QQLogin:
    case WebBridge::Command::Login:
        if (mayUseBridge(*link, navigation))
            kit::mainAsync(this, [this, command = *link] { runCommand(command); });
        return false;
    default:
        // Bridge commands not listed above go to the engine unhandled.
        return true;
    }
}

void KXWebViewController::runCommand(const WebBridge::Link &link)
{
    using WebBridge::Command;
    switch (link.command) {
    case Command::Video:
        // The storyboard's play segue: the play screen pushed with the video id.
        if (!link.argument.isEmpty()) {
            kit::ViewController *player = kit::Storyboard::main().instantiateViewController(
                scenes::MyVideoPlayController, {.videoID = link.argument});
            // Pushed when the screen is inside a navigation stack; otherwise presented inside a
            // new navigation wrapper.
            if (kit::NavigationController *nav = navigationController())
                nav->pushViewController(player, true);
            else
                presentViewController(new CustomNavViewController(player), true);
        }
        return;
    case Command::Game:
        if (const std::optional<QVariantMap> game = WebBridge::jsonArgument(link))
            loadInPlace(gamePageURL(mobileHost(), kit::stringValue(game->value(u"gid"_s))));
        return;
    case Command::Home:
        if (const std::optional<QVariantMap> user = WebBridge::jsonArgument(link))
            loadInPlace(userCardURL(mobileHost(), kit::stringValue(user->value(u"bid"_s))));
        return;
    case Command::QQLogin:
        runQQLogin(link);
        return;
    case Command::Login:
        appLogin();
        return;
    default:
        return;
    }
}

void KXWebViewController::loadInPlace(const QString &url)
{
    if (!url.isEmpty())
        webView()->loadRequest(QUrl(url));
}

void KXWebViewController::appLogin()
{
    // Login opens from the drawer. Without one it opens from the key window's root, but only when
    // that root is a DrawerController.
    kit::ViewController *from = drawerController();
    if (!from)
        if (kit::Window *window = kit::Window::keyWindow())
            from = qobject_cast<kit::DrawerController *>(window->rootViewController());
    presentLogin(from);
}
