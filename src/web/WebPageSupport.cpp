/*
 * WebToolbar lays out three equal-width buttons on a light bar with a hairline along the top, and
 * updateHistory enables back and forward from the web view's history. The WebPage namespace
 * provides the page helpers as free functions that take the page or web view as a parameter: the
 * guide cookie, popping, going back, the session id, the QQ login and the app login. It also holds
 * an origin check that reads the web view's current URL, and a mapping from network error codes to
 * messages.
 */
#include "web/WebPageSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/ViewController.h"
#include "kit/store/CookieStore.h"
#include "kit/view/Fonts.h"
#include "kit/web/WebView.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"
#include "web/WebPagesLog.h"

#include <QNetworkCookie>

using namespace Qt::StringLiterals;

WebToolbar::WebToolbar(const QRectF &frame, QWidget *parent) : kit::View(frame, parent)
{
    setBackgroundColor(QColor(0xF7, 0xF7, 0xF7));
    // A 0.5-high line along the top edge that stretches with the width.
    auto *line = new kit::View(QRectF(0, 0, frame.width(), 0.5), this);
    line->setBackgroundColor(QColor(0xC8, 0xC7, 0xCC));
    kit::setAutoresizingMask(line, kit::FlexibleWidth);

    // Example: a width of 375 puts the buttons at x 0, 125 and 250, each 125 wide. Their flexible
    // margins and width keep the thirds in proportion as the bar resizes.
    const double third = frame.width() / 3;
    auto make = [&](int slot, const QString &title) {
        auto *button = new kit::Button(QRectF(third * slot, 0, third, kHeight), this);
        button->setTitle(title);
        button->setTitleFont(kit::systemFont(15));
        button->setTitleColor(QColor(0x1B, 0x2A, 0x4A));
        button->setTitleColor(QColor(0xB8, 0xB8, 0xB8), kit::ControlState::Disabled);
        kit::setAutoresizingMask(button, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin);
        return button;
    };
    m_back = make(0, u"后退"_s);
    m_refresh = make(1, u"刷新"_s);
    m_forward = make(2, u"前进"_s);
    // Back and forward stay disabled until updateHistory is called; refresh is always enabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
}

void WebToolbar::updateHistory(const kit::WebView *webView)
{
    // A null web view disables both buttons.
    m_back->setEnabled(webView && webView->canGoBack());
    m_forward->setEnabled(webView && webView->canGoForward());
}

namespace WebPage {

namespace {

// In seconds, about 115.7 days.
constexpr qint64 kGuideCookieLifetime = 10000000;

} // namespace

void setGuideCookie()
{
    QNetworkCookie cookie("mobile_guide", "1");
    cookie.setDomain(u"."_s + kit::Settings::instance().string(u"siteDomain"_s));
    cookie.setPath(u"/"_s);
    cookie.setExpirationDate(kit::Clock::instance().now().addSecs(kGuideCookieLifetime));
    kit::CookieStore::shared().setCookie(cookie);
}

void popPage(kit::ViewController *page)
{
    // A null page gives no stack, and the function returns without popping.
    kit::NavigationController *nav = page ? page->navigationController() : nullptr;
    // The stack's wrapper may be on its way out (a QQ login closes the whole login wrapper).
    for (kit::ViewController *c = nav; c; c = c->parentViewController())
        if (c->isBeingDismissed())
            return;
    if (!nav || nav->viewControllers().size() < 2 || nav->topViewController() != page)
        return;
    nav->popViewController(true);
}

void goBackNav(kit::ViewController *page, bool isPresent)
{
    // The page must not be null here. Dismissal comes first, so popPage can see the wrapper on its
    // way out.
    if (isPresent)
        page->dismissViewController(true);
    popPage(page);
}

qint64 sessionBid()
{
    const QUrl mobile(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/"_s);
    UserInfo::SessionFields fields;
    UserInfo::applySessionCookies(kit::CookieStore::shared().cookiesForUrl(mobile), fields);
    return kit::isDigitId(fields.bid) ? fields.bid.toLongLong() : 0;
}

bool runQQLogin(kit::ViewController *page, const WebBridge::Link &link, const std::function<void()> &handler)
{
    const std::optional<QVariantMap> reply = WebBridge::jsonArgument(link);
    // "code" must read as the integer 1; any other value, or a missing key, is a failure.
    const bool succeeded = reply && kit::intValue(reply->value(u"code"_s)) == 1;
    // The reply alone proves nothing: the site's session cookies must have come with it.
    if (!succeeded || sessionBid() < 1) {
        if (succeeded)
            qCWarning(lcWebPages) << "a QQ login reported success without a session";
        kit::Banner::show(page->view(), kit::Banner::Type::Error, u"   QQ登录失败"_s, {}, 2.0);
        return false;
    }
    // The handler may destroy the page. The result is still true after success even if the page is
    // gone and nothing is popped.
    QPointer<kit::ViewController> self(page);
    if (handler)
        handler();
    if (self)
        popPage(self);
    return true;
}

void appLogin(kit::ViewController *from, kit::WebView *webView)
{
    // The web view is held weakly, so a login that completes after it is gone runs no script.
    QPointer<kit::WebView> web(webView);
    LoginGate::presentLogin(from, [web] {
        if (web)
            web->stringByEvaluatingJavaScript(u"checkfans()"_s);
    });
}

bool mayUseBridge(const kit::WebView *webView, const WebBridge::Link &link)
{
    // Checks the page's current URL rather than the navigation's initiator. A null web view gives
    // an empty URL, which is refused and logged with an empty host.
    const QUrl page = webView ? webView->url() : QUrl();
    if (WebBridge::isSiteURL(page))
        return true;
    qCWarning(lcWebPages) << "ignored the bridge command" << link.name << "of a page of" << page.host();
    return false;
}

QString networkFailureText(int code)
{
    // Returns an empty text for every code not listed here, 0 included.
    switch (code) {
    case kit::http::NotConnectedToInternet:
    case kit::http::CannotConnectToHost:
        return u"网络连接异常"_s;
    case kit::http::TimedOut:
        return u"请求超时"_s;
    default:
        return {};
    }
}

} // namespace WebPage
