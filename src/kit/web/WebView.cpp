#include "kit/web/WebView.h"

#include "kit/core/Guard.h"
#include "kit/http/Reachability.h"
#include "kit/lists/ScrollView.h"
#include "kit/web/WebContext.h"
#include "kit/web/WebLog.h"

#include <QApplication>
#include <QChildEvent>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// Start-up configuration of the engine, which loads once per process and takes the schemes then:
// they are the process's, not a context's.
QList<QByteArray> &registeredSchemes()
{
    static QList<QByteArray> schemes;
    return schemes;
}

// Refused loads are remembered until the engine has reported them, app links until the engine has
// requested them; a handful is plenty.
constexpr int kRefusedMemory = 8;

// The engine's numbers (see WebEnginePage::Hooks).
WebNavigationType navigationType(int type)
{
    switch (type) {
    case 0:
        return WebNavigationType::LinkClicked;
    case 2:
        return WebNavigationType::FormSubmitted;
    case 3:
        return WebNavigationType::BackForward;
    case 4:
        return WebNavigationType::Reload;
    case 6:
        return WebNavigationType::Redirect;
    default:
        return WebNavigationType::Other;
    }
}

// The engine's network error numbers, as the platform's codes.
http::Error errorFromEngine(int code, const QString &text)
{
    switch (code) {
    case -106: // internet disconnected
        return http::Error::make(http::NotConnectedToInternet);
    case -7:   // timed out
    case -118: // connection timed out
        return http::Error::make(http::TimedOut);
    case -102: // connection refused
    case -104: // connection failed
    case -109: // address unreachable
        return http::Error::make(http::CannotConnectToHost);
    case -105: // name not resolved
    case -137: // name resolution failed
        return http::Error::make(http::CannotFindHost);
    case -100: // connection closed
    case -101: // connection reset
        return http::Error::make(http::NetworkConnectionLost);
    case -300: // invalid URL
    case -301: // disallowed scheme
    case -302: // unknown scheme
    case -312: // unsafe port
        return http::Error::make(http::BadUrl);
    default:
        if (code <= -200 && code > -300)
            return http::Error::make(http::SecureConnectionFailed);
        return {http::Unknown, text.isEmpty() ? http::errorDescription(http::Unknown) : text};
    }
}

bool isWebScheme(const QString &scheme)
{
    return scheme == u"http"_s || scheme == u"https"_s;
}

// Pages the engine makes itself or from the app's own text.
bool isInertScheme(const QString &scheme)
{
    return scheme == u"about"_s || scheme == u"data"_s || scheme == u"blob"_s;
}

} // namespace

void WebView::registerAppScheme(const QByteArray &scheme)
{
    if (scheme.isEmpty() || registeredSchemes().contains(scheme))
        return;
    if (WebEngine::isLoaded()) {
        qCWarning(lcWeb) << "scheme" << scheme << "registered after the web engine started; ignored";
        return;
    }
    // The engine registers them when it is loaded.
    registeredSchemes().append(scheme);
}

QList<QByteArray> WebView::appSchemes()
{
    return registeredSchemes();
}

WebView::WebView(QWidget *parent) : View(parent)
{
    init();
}

WebView::WebView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    init();
}

WebView::~WebView()
{
    m_delegate = nullptr;
    m_timeout.cancel();
    // The page first: it must never outlive the view that answers its questions.
    m_page.reset();
}

void WebView::init()
{
    WebContext &context = WebContext::shared();

    m_scrollView = new ScrollView(this);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->show();

    WebEngine *engine = context.engine();
    if (!engine)
        return;
    WebEnginePage::Hooks hooks;
    hooks.acceptNavigation = guard(
        this, [this](const QUrl &url, int type, bool isMainFrame) { return decide(url, type, isMainFrame); });
    hooks.appLinkRequested = guard(this, [this](const QUrl &url, bool isMainFrame, const QUrl &initiator) {
        appLinkRequested(url, isMainFrame, initiator);
    });
    hooks.urlChanged = guard(this, [this](const QUrl &url) { m_hops.committed(url); });
    hooks.loadingChanged = guard(this, [this](const WebEnginePage::LoadingInfo &info) { loadingChanged(info); });
    hooks.scrollPositionChanged = guard(this, [this](const QPointF &position) { pageScrolled(position); });
    m_page = engine->createPage(std::move(hooks));
    m_engineView = m_page->widget();
    m_engineView->installEventFilter(this);
    m_scrollView->addSubview(m_engineView);
    m_engineView->show();
    for (QObject *child : m_engineView->children())
        watchEngineChild(child);
    layoutPage();
}

void WebView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutPage();
}

void WebView::layoutPage()
{
    if (!m_scrollView || !m_engineView)
        return;
    const QRectF bounds = this->bounds();
    m_scrollView->setFrame(bounds);
    m_scrollView->setContentSize(bounds.size());
    kit::setFrame(m_engineView, QRectF(QPointF(0, 0), bounds.size()));
}

void WebView::pageScrolled(const QPointF &position)
{
    m_pageAtTop = position.y() <= 0.5;
    if (m_scrollView)
        m_scrollView->setAlwaysBounceVertical(m_pageAtTop);
}

void WebView::watchEngineChild(QObject *child)
{
    if (child && child->isWidgetType())
        child->installEventFilter(this);
}

// The page takes the wheel itself and never passes on what it did not use, so a turn that would
// pull the page down from its top goes to the scroll view, and so does every turn while it is pulled.
bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_engineView && event->type() == QEvent::ChildAdded) {
        watchEngineChild(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (event->type() != QEvent::Wheel || !m_scrollView || watched == m_scrollView)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    const bool pulled = m_scrollView->contentOffset().y() < 0 || m_scrollView->isDragging();
    const bool pullingDown = wheel->angleDelta().y() > 0 || wheel->pixelDelta().y() > 0;
    if (!pulled && !(m_pageAtTop && pullingDown))
        return false;
    const QPointF local = m_scrollView->mapFromGlobal(wheel->globalPosition());
    QWheelEvent forwarded(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted());
    QApplication::sendEvent(m_scrollView, &forwarded);
    return true;
}

bool WebView::decide(const QUrl &url, int type, bool isMainFrame)
{
    const QString scheme = url.scheme();
    const WebNavigation navigation{url, navigationType(type), isMainFrame, {}, {}};
    bool allowed = false;
    if (registeredSchemes().contains(scheme.toLatin1())) {
        // Let through to the engine, whose request tells which document sent it; it loads nothing.
        if (m_delegate) {
            WebNavigation link = navigation;
            if (link.type == WebNavigationType::Redirect)
                link.redirectedFrom = m_hops.redirectSources(isMainFrame);
            m_appLinks.append(link);
            while (m_appLinks.size() > kRefusedMemory)
                m_appLinks.removeFirst();
            if (isMainFrame)
                rememberRefused(url);
            return true;
        }
    } else if (!isWebScheme(scheme) && !isInertScheme(scheme)) {
        qCInfo(lcWeb) << "not loading a link of scheme" << scheme;
    } else {
        QPointer<WebView> self(this);
        allowed = m_delegate ? m_delegate->shouldStartLoadWithRequest(this, navigation) : true;
        if (!self)
            return false;
        if (allowed && isMainFrame && isWebScheme(scheme) && Reachability::instance().status() == Reachability::Status::None) {
            allowed = false;
            mainAsync(this, [this] { fail(http::Error::make(http::NotConnectedToInternet)); });
        }
    }
    if (allowed)
        m_hops.record(url, isMainFrame);
    else if (isMainFrame)
        rememberRefused(url);
    return allowed;
}

void WebView::rememberRefused(const QUrl &url)
{
    if (url == m_timedUrl)
        m_timeout.cancel();
    m_refused.append(url);
    while (m_refused.size() > kRefusedMemory)
        m_refused.removeFirst();
}

void WebView::appLinkRequested(const QUrl &url, bool isMainFrame, const QUrl &initiator)
{
    auto waiting = std::find_if(m_appLinks.begin(), m_appLinks.end(), [&](const WebNavigation &link) {
        return link.url == url && link.isMainFrame == isMainFrame;
    });
    if (waiting == m_appLinks.end())
        return;
    WebNavigation link = *waiting;
    m_appLinks.erase(waiting);
    link.initiator = initiator;
    // Outside the engine's request: what the answer opens may take this view down.
    mainAsync(this, [this, link] {
        if (m_delegate)
            m_delegate->shouldStartLoadWithRequest(this, link);
    });
}

void WebView::loadingChanged(const WebEnginePage::LoadingInfo &info)
{
    using Status = WebEnginePage::LoadStatus;
    if (m_refused.contains(info.url)) {
        if (info.status == Status::Started)
            return;
        m_refused.removeOne(info.url);
        // A link refused while a page was loading (a page's onload sending an app link) ends the
        // engine's report of that load: the page is there, so it has finished.
        if (m_loading && m_page && !m_page->isLoading())
            finishLoad();
        return;
    }
    switch (info.status) {
    case Status::Started: {
        m_loading = true;
        QPointer<WebView> self(this);
        if (m_delegate)
            m_delegate->webViewDidStartLoad(this);
        if (self)
            Q_EMIT loadStarted();
        return;
    }
    case Status::Stopped:
        // A load that a newer one replaced stops too; only the timed one's stop ends its timer.
        m_loading = false;
        if (info.url == m_timedUrl)
            m_timeout.cancel();
        return;
    case Status::Failed:
        if (!info.httpStatus) {
            fail(errorFromEngine(info.errorCode, info.errorString));
            return;
        }
        break;
    case Status::Succeeded:
        break;
    }
    finishLoad();
}

void WebView::finishLoad()
{
    m_loading = false;
    m_timeout.cancel();
    QPointer<WebView> self(this);
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(this);
    if (self)
        Q_EMIT loadFinished(true);
}

void WebView::fail(const http::Error &error)
{
    m_loading = false;
    m_timeout.cancel();
    QPointer<WebView> self(this);
    if (m_delegate)
        m_delegate->didFailLoadWithError(this, error);
    if (self)
        Q_EMIT loadFinished(false);
}

void WebView::loadRequest(const QUrl &url, http::CachePolicy cachePolicy, double timeout)
{
    if (!m_page) {
        mainAsync(this, [this] { fail(http::Error::make(http::Unknown)); });
        return;
    }
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (cachePolicy == http::CachePolicy::ReloadIgnoringLocalData)
        headers = {{QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")},
                   {QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache")}};
    m_timeout.cancel();
    m_timedUrl = url;
    m_timeout = after(this, timeout, [this] {
        m_page->stop();
        fail(http::Error::make(http::TimedOut));
    });
    m_page->load(url, headers);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    if (m_page)
        m_page->setHtml(html, baseURL);
}

void WebView::goBack()
{
    if (m_page)
        m_page->back();
}

void WebView::goForward()
{
    if (m_page)
        m_page->forward();
}

void WebView::reload()
{
    if (m_page)
        m_page->reload();
}

void WebView::stopLoading()
{
    m_timeout.cancel();
    if (m_page)
        m_page->stop();
}

bool WebView::canGoBack() const
{
    return m_page && m_page->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page && m_page->canGoForward();
}

QUrl WebView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString WebView::pageTitle() const
{
    return m_page ? m_page->title() : QString();
}

void WebView::stringByEvaluatingJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (!m_page)
        return;
    m_page->runJavaScript(script, guard(this, [done = std::move(done)](const QVariant &result) {
                              if (done)
                                  done(result);
                          }));
}

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    if (m_page)
        m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

} // namespace kit
