#include "kit/web/WebView.h"

#include "kit/http/Reachability.h"
#include "kit/lists/ScrollView.h"
#include "kit/web/WebContext.h"
#include "kit/web/WebLog.h"

#include <QApplication>
#include <QChildEvent>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

QList<QByteArray> &registeredSchemes()
{
    static QList<QByteArray> schemes;
    return schemes;
}

// Refused loads are remembered until the engine has reported them; a handful is plenty.
constexpr int kRefusedMemory = 8;

WebNavigationType navigationType(int type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::Reload;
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

class WebView::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile *profile, WebView *view) : QWebEnginePage(profile, view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_view ? m_view->decide(url, type, isMainFrame) : false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        Q_UNUSED(level)
        qCDebug(lcWeb).noquote() << "page:" << message << "at" << source << line;
    }

private:
    QPointer<WebView> m_view;
};

void WebView::registerAppScheme(const QByteArray &scheme)
{
    if (scheme.isEmpty() || registeredSchemes().contains(scheme))
        return;
    if (WebContext::exists()) {
        qCWarning(lcWeb) << "scheme" << scheme << "registered after the web engine started; ignored";
        return;
    }
    // Path syntax: what follows the colon is the app's, with nothing the engine would rewrite.
    QWebEngineUrlScheme definition(scheme);
    definition.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(definition);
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
    if (m_engineView)
        m_engineView->setPage(nullptr);
    delete m_page;
}

void WebView::init()
{
    WebContext &context = WebContext::shared();
    context.syncWithCookieStore();

    m_scrollView = new ScrollView(this);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->show();

    m_engineView = new QWebEngineView;
    m_engineView->installEventFilter(this);
    m_page = new Page(context.profile(), this);
    m_engineView->setPage(m_page);
    m_scrollView->addSubview(m_engineView);
    m_engineView->show();
    for (QObject *child : m_engineView->children())
        watchEngineChild(child);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, &WebView::pageScrolled);
    layoutPage();
}

QWebEnginePage *WebView::page() const
{
    return m_page;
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
    const bool app = registeredSchemes().contains(scheme.toLatin1());
    bool allowed = false;
    if (!isWebScheme(scheme) && !isInertScheme(scheme) && !app) {
        qCInfo(lcWeb) << "not loading a link of scheme" << scheme;
    } else {
        QPointer<WebView> self(this);
        if (m_delegate)
            allowed = m_delegate->shouldStartLoadWithRequest(this, url, navigationType(type));
        else
            allowed = !app;
        if (!self)
            return false;
        if (allowed && isMainFrame && isWebScheme(scheme) && Reachability::instance().status() == Reachability::Status::None) {
            allowed = false;
            mainAsync(this, [this] { fail(http::Error::make(http::NotConnectedToInternet)); });
        }
    }
    if (!allowed && isMainFrame) {
        if (url == m_timedUrl)
            m_timeout.cancel();
        m_refused.append(url);
        while (m_refused.size() > kRefusedMemory)
            m_refused.removeFirst();
    }
    return allowed;
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_refused.contains(info.url())) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_refused.removeOne(info.url());
        // A link refused while a page was loading (a page's onload sending an app link) ends the
        // engine's report of that load: the page is there, so it has finished.
        if (m_loading && !m_page->isLoading())
            finishLoad();
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: {
        m_loading = true;
        QPointer<WebView> self(this);
        if (m_delegate)
            m_delegate->webViewDidStartLoad(this);
        if (self)
            Q_EMIT loadStarted();
        return;
    }
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A load that a newer one replaced stops too; only the timed one's stop ends its timer.
        m_loading = false;
        if (info.url() == m_timedUrl)
            m_timeout.cancel();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            fail(errorFromEngine(info.errorCode(), info.errorString()));
            return;
        }
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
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
    QWebEngineHttpRequest request(url);
    if (cachePolicy == http::CachePolicy::ReloadIgnoringLocalData) {
        request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
        request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    }
    m_timeout.cancel();
    m_timedUrl = url;
    m_timeout = after(this, timeout, [this] {
        m_page->triggerAction(QWebEnginePage::Stop);
        fail(http::Error::make(http::TimedOut));
    });
    m_page->load(request);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    m_page->setHtml(html, baseURL);
}

// Through the history: the page's Back and Forward actions may still be disabled right after a load.
void WebView::goBack()
{
    m_page->history()->back();
}

void WebView::goForward()
{
    m_page->history()->forward();
}

void WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebView::stopLoading()
{
    m_timeout.cancel();
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool WebView::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page->history()->canGoForward();
}

QUrl WebView::url() const
{
    return m_page->url();
}

QString WebView::pageTitle() const
{
    return m_page->title();
}

void WebView::stringByEvaluatingJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    QPointer<WebView> self(this);
    m_page->runJavaScript(script, [self, done = std::move(done)](const QVariant &result) {
        if (self && done)
            done(result);
    });
}

void WebView::setOpaque(bool opaque)
{
    m_opaque = opaque;
    m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

} // namespace kit
