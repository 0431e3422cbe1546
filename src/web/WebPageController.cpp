/*
 * The shared base of the in-app web pages. buildWebView puts a web view and a toolbar under the
 * root view and wires the toolbar's three buttons to the web view's history and reload. The QQ
 * login reads the session from the shared cookie store, and popPage and goBackNav close the page.
 * The destructor detaches the delegate. Subclasses call buildWebView from viewDidLoad and pass
 * each command through mayUseBridge before running it.
 */
#include "web/WebPageController.h"

#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/NavigationController.h"
#include "kit/store/CookieStore.h"
#include "net/SiteReply.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"
#include "web/WebPagesLog.h"

#include <QNetworkCookie>

using namespace Qt::StringLiterals;

namespace {

// In seconds: 10,000,000 / 86,400 is about 115.7 days.
constexpr qint64 kGuideCookieLifetime = 10000000;

} // namespace

WebPageController::WebPageController(QObject *parent) : UserNavViewController(parent) {}

// Nothing the engine still reports may reach a page being taken down.
WebPageController::~WebPageController()
{
    // The pointer is null if the web view is already destroyed, and then there is nothing to
    // detach.
    if (m_webView) {
        // Clearing the delegate before stopLoading keeps any callback that stopping produces from
        // reaching this object while it is being destroyed.
        m_webView->setDelegate(nullptr);
        m_webView->stopLoading();
    }
}

void WebPageController::buildWebView(bool toolbarHidden)
{
    kit::View *root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF bounds = root->bounds();
    // The toolbar is created even when hidden, so toolbar() is non-null after this call. Only the
    // web view's height changes: a 480-high root gives a web view of 480 - kHeight with the
    // toolbar shown, or 480 with it hidden.
    const double toolbarHeight = toolbarHidden ? 0 : WebToolbar::kHeight;
    m_webView = new kit::WebView(QRectF(0, 0, bounds.width(), bounds.height() - toolbarHeight));
    kit::setAutoresizingMask(m_webView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_webView->setDelegate(this);
    root->addSubview(m_webView);

    m_toolbar = new WebToolbar(QRectF(0, bounds.height() - WebToolbar::kHeight, bounds.width(), WebToolbar::kHeight));
    // A flexible top margin keeps the bar pinned to the bottom edge as the root resizes.
    kit::setAutoresizingMask(m_toolbar, kit::FlexibleWidth | kit::FlexibleTopMargin);
    m_toolbar->back()->addTarget(this, &WebPageController::backAction);
    m_toolbar->refresh()->addTarget(this, &WebPageController::refreshAction);
    m_toolbar->forward()->addTarget(this, &WebPageController::forwardAction);
    m_toolbar->setHidden(toolbarHidden);
    root->addSubview(m_toolbar);
}

void WebPageController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_isPresent)
        dismissViewController(true);
    // Dismissal starts first; popPage then returns early if it finds that dismissal under way in
    // the stack's parent chain.
    popPage();
}

void WebPageController::backAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->goBack();
}

void WebPageController::refreshAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->reload();
}

void WebPageController::forwardAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_webView->goForward();
}

void WebPageController::setGuideCookie()
{
    QNetworkCookie cookie("mobile_guide", "1");
    cookie.setDomain(u"."_s + kit::Settings::instance().string(u"siteDomain"_s));
    cookie.setPath(u"/"_s);
    cookie.setExpirationDate(kit::Clock::instance().now().addSecs(kGuideCookieLifetime));
    kit::CookieStore::shared().setCookie(cookie);
}

qint64 WebPageController::sessionBid()
{
    const QUrl mobile(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/"_s);
    UserInfo::SessionFields fields;
    UserInfo::applySessionCookies(kit::CookieStore::shared().cookiesForUrl(mobile), fields);
    // A bid that is missing or not all digits gives 0, which is why callers test for less than 1.
    return kit::isDigitId(fields.bid) ? fields.bid.toLongLong() : 0;
}

void WebPageController::popPage()
{
    kit::NavigationController *nav = navigationController();
    // The stack's wrapper may be on its way out (a QQ login closes the whole login wrapper).
    for (kit::ViewController *c = nav; c; c = c->parentViewController())
        if (c->isBeingDismissed())
            return;
    // Pops only when this page is on top and has a page beneath it. A root page, or one already
    // covered by another, stays put.
    if (!nav || nav->viewControllers().size() < 2 || nav->topViewController() != this)
        return;
    nav->popViewController(true);
}

bool WebPageController::mayUseBridge(const WebBridge::Link &link, const kit::WebNavigation &navigation)
{
    // A refusal describes the sender for the log: the initiator's authority or "no page", " in a
    // frame" for a subframe, then each hop's authority, or "more" for an empty one.
    if (WebBridge::isSiteNavigation(navigation.initiator, navigation.redirectedFrom))
        return true;
    QString from = navigation.initiator.isEmpty() ? u"no page"_s : navigation.initiator.authority();
    if (!navigation.isMainFrame)
        from += u" in a frame"_s;
    QStringList through;
    for (const QUrl &hop : navigation.redirectedFrom)
        through << (hop.isEmpty() ? u"more"_s : hop.authority());
    if (!through.isEmpty())
        from += u" through "_s + through.join(u", "_s);
    qCWarning(lcWebPages).noquote() << "ignored the bridge command" << link.name << "sent by" << from;
    return false;
}

void WebPageController::runQQLogin(const WebBridge::Link &link)
{
    const std::optional<QVariantMap> reply = WebBridge::jsonArgument(link);
    // A reply that is missing or not a JSON object counts as a failure, as does any code other
    // than 1.
    const bool succeeded = reply && SiteReply(*reply).code() == 1;
    // The reply alone proves nothing: the site's session cookies must have come with it.
    if (!succeeded || sessionBid() < 1) {
        if (succeeded)
            qCWarning(lcWebPages) << "a QQ login reported success without a session";
        kit::Banner::show(view(), kit::Banner::Type::Error, u"   QQ登录失败"_s, {}, 2.0);
        return;
    }
    // The handler may close or destroy this page; the QPointer tells whether it still exists
    // before it is popped.
    QPointer<WebPageController> self(this);
    if (m_qqLoginSuccessHandler)
        m_qqLoginSuccessHandler();
    if (self)
        popPage();
}

void WebPageController::presentLogin(kit::ViewController *from)
{
    // The web view is taken as it is at this call and handed to kit::guard with the callback.
    // Without a `from`, the login is presented over this page.
    kit::WebView *web = m_webView;
    LoginGate::presentLogin(from ? from : this,
                            kit::guard(web, [web] { web->stringByEvaluatingJavaScript(u"checkfans()"_s); }));
}
