#include "web/KXWebViewController.h"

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
#include "shell/SceneProperties.h"

using namespace Qt::StringLiterals;

const QString KXWebViewController::sceneName = u"KXWebViewController"_s;
const QString KXWebViewController::analyticsPage = u"Web页面"_s;

namespace {

QString mobileHost()
{
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile);
}

} // namespace

KXWebViewController::KXWebViewController(QObject *parent) : UserNavViewController(parent) {}

KXWebViewController::~KXWebViewController()
{
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->stopLoading();
    }
}

QString KXWebViewController::startURL(const QString &urlStr, bool hideToolBar, const QString &mainWebHost)
{
    QString url = urlStr;
    const QUrl host(mainWebHost);
    if (!url.isEmpty() && (url == host.host() || url == host.authority()))
        url = mainWebHost + u"/"_s;
    return hideToolBar ? url : WebBridge::withQueryItem(url, u"kavelMobile=ios"_s);
}

QString KXWebViewController::gamePageURL(const QString &mobileHost, const QString &gid)
{
    if (!kit::isDigitId(gid))
        return {};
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
    WebPage::setGuideCookie();

    kit::View *root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF bounds = root->bounds();
    const double toolbarHeight = m_hideToolBar ? 0 : WebToolbar::kHeight;
    m_webView = new kit::WebView(QRectF(0, 0, bounds.width(), bounds.height() - toolbarHeight));
    kit::setAutoresizingMask(m_webView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_webView->setDelegate(this);
    m_webView->scrollView()->setBounces(false);
    root->addSubview(m_webView);

    m_toolbar = new WebToolbar(QRectF(0, bounds.height() - WebToolbar::kHeight, bounds.width(), WebToolbar::kHeight));
    kit::setAutoresizingMask(m_toolbar, kit::FlexibleWidth | kit::FlexibleTopMargin);
    m_toolbar->back()->addTarget(this, &KXWebViewController::backAction);
    m_toolbar->refresh()->addTarget(this, &KXWebViewController::refreshAction);
    m_toolbar->forward()->addTarget(this, &KXWebViewController::forwardAction);
    m_toolbar->setHidden(m_hideToolBar);
    root->addSubview(m_toolbar);

    const QString host = kit::Settings::instance().host(kit::Settings::HostRole::MainWeb);
    m_webView->loadRequest(QUrl(startURL(m_urlStr, m_hideToolBar, host)));
}

void KXWebViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(title());
    setTitle(QString());
    kit::Analytics::beginPage(analyticsPage);
}

void KXWebViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    kit::Analytics::endPage(analyticsPage);
}

void KXWebViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    WebPage::goBackNav(this, m_isPresent);
}

void KXWebViewController::backAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->goBack();
}

void KXWebViewController::refreshAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->reload();
}

void KXWebViewController::forwardAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->goForward();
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
    m_toolbar->updateHistory(webView);
}

void KXWebViewController::didFailLoadWithError(kit::WebView *webView, const kit::http::Error &error)
{
    Q_UNUSED(webView)
    kit::ProgressHUD::hideAll(view());
    const QString text = WebPage::networkFailureText(error.code);
    kit::Banner::show(view(), kit::Banner::Type::Error, text.isEmpty() ? error.description : text, {}, 1.5);
}

bool KXWebViewController::shouldStartLoadWithRequest(kit::WebView *webView, const QUrl &url, kit::WebNavigationType type)
{
    Q_UNUSED(type)
    const std::optional<WebBridge::Link> link = WebBridge::parse(url.toString(QUrl::FullyEncoded));
    if (!link)
        return true;
    switch (link->command) {
    case WebBridge::Command::Video:
    case WebBridge::Command::Game:
    case WebBridge::Command::Home:
    case WebBridge::Command::QQLogin:
    case WebBridge::Command::Login:
        if (WebPage::mayUseBridge(webView, *link))
            kit::mainAsync(this, [this, command = *link] { runCommand(command); });
        return false;
    default:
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
            kit::ViewController *player = kit::Storyboard::main().instantiateViewControllerWithIdentifier(u"MyVideoPlayController"_s);
            SceneProperties::setVideoID(player, link.argument);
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
        WebPage::runQQLogin(this, link, m_qqLoginSuccessHandler);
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
        m_webView->loadRequest(QUrl(url));
}

void KXWebViewController::appLogin()
{
    kit::ViewController *from = drawerController();
    if (!from)
        if (kit::Window *window = kit::Window::keyWindow())
            from = qobject_cast<kit::DrawerController *>(window->rootViewController());
    WebPage::appLogin(from ? from : static_cast<kit::ViewController *>(this), m_webView);
}
