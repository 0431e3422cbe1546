#pragma once

#include "kit/core/Clock.h"
#include "kit/http/Client.h"
#include "kit/http/Error.h"
#include "kit/lists/ScrollView.h"
#include "kit/view/View.h"
#include "kit/web/NavigationHops.h"
#include "kit/web/WebEngine.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

namespace kit {

class WebView;

// Redirect: a server's answer sent the navigation on, or a document sent itself on while it loaded.
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Redirect, Other };

// A load of the page or of one of its frames, as its delegate is asked about it.
struct WebNavigation {
    QUrl url; // as the engine normalised it: scheme and host in lower case
    WebNavigationType type = WebNavigationType::Other;
    bool isMainFrame = true;
    // Known for links of the app's schemes only. The origin of the document that started the
    // navigation (the frame's own document for a link in a frame); empty when the app started it
    // (a load, the history) or when the document has no origin of its own.
    QUrl initiator;
    // Known for links of the app's schemes only: for a redirect, every address it may have come
    // through, oldest first (see NavigationHops: for a sub-frame, those of all the page's frames).
    // An empty URL stands for addresses the view no longer keeps.
    QList<QUrl> redirectedFrom;
};

// What a screen hears from its web view; every method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before the page or one of its frames loads a URL, the first load and HTML strings
    // included. false: nothing loads, and no start, finish or failure is reported for it. A link of
    // the app's schemes is asked about a moment later, once the engine has said which document sent
    // it; it never loads, whatever the answer.
    virtual bool shouldStartLoadWithRequest(WebView *webView, const WebNavigation &navigation)
    {
        Q_UNUSED(webView)
        Q_UNUSED(navigation)
        return true;
    }
    virtual void webViewDidStartLoad(WebView *webView) { Q_UNUSED(webView) }
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView) }
    // With the platform's codes: -1009 offline, -1004 cannot connect, -1001 timed out, ...
    virtual void didFailLoadWithError(WebView *webView, const http::Error &error)
    {
        Q_UNUSED(webView)
        Q_UNUSED(error)
    }
};

// A web page on Qt WebEngine. The engine is loaded and starts when the first web view is made (see
// WebEngine and WebContext); every web view shares its cookies with kit::CookieStore. Without the
// engine's plugin, every load fails (-1) and the view stays blank.
//
// Loads: a load the delegate refuses reports nothing. While no delegate is set, every http(s) load
// goes ahead and links of the app's schemes do nothing. Links of schemes that are neither the
// web's nor the app's never load and are never handed to the desktop. While kit::Reachability
// reports no connection, an http(s) page load fails with -1009 and nothing is sent. A load made by
// loadRequest fails with -1001 when it has not finished within its timeout (on kit::Clock).
// An HTTP error status is a finished load, as on the phone: the page shows what the server sent.
//
// Scrolling: the page scrolls itself. It sits in scrollView(), whose content is exactly the page's
// size, so the scroll view moves only when pulled down (mouse drag or wheel) while the page is at
// its top: that is where a refresh control attaches.
class WebView : public View {
    Q_OBJECT
public:
    static constexpr double kDefaultTimeout = 60;

    // Registers a scheme whose links the delegate reads (e.g. "myapp" for "myapp://command/arg").
    // Call before the first web view is made; later calls are ignored with a warning.
    static void registerAppScheme(const QByteArray &scheme);
    static QList<QByteArray> appSchemes();

    explicit WebView(QWidget *parent = nullptr);
    explicit WebView(const QRectF &frame, QWidget *parent = nullptr);
    ~WebView() override;

    // Not owned; nullptr detaches.
    WebViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }

    // ReloadIgnoringLocalData asks the server again ("Cache-Control: no-cache").
    void loadRequest(const QUrl &url, http::CachePolicy cachePolicy = http::CachePolicy::ProtocolDefault,
                     double timeout = kDefaultTimeout);
    // Without a base URL the page has no origin of its own.
    void loadHTMLString(const QString &html, const QUrl &baseURL = {});
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return m_loading; }
    // The document shown (or being loaded over it), empty before the first load.
    QUrl url() const;
    QString pageTitle() const;

    // Runs in the page; done gets the script's result, and never runs once the view is gone.
    void stringByEvaluatingJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});

    ScrollView *scrollView() const { return m_scrollView; }
    // A clear, non-opaque view lets what is behind it show while a page has not painted.
    void setOpaque(bool opaque);
    bool isOpaque() const { return m_opaque; }

    // The engine's own view inside scrollView(); nullptr without the engine.
    QWidget *engineView() const { return m_engineView; }

Q_SIGNALS:
    // The same events the delegate gets, for code that prefers connect.
    void loadStarted();
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    bool decide(const QUrl &url, int type, bool isMainFrame);
    void rememberRefused(const QUrl &url);
    void appLinkRequested(const QUrl &url, bool isMainFrame, const QUrl &initiator);
    void loadingChanged(const WebEnginePage::LoadingInfo &info);
    void finishLoad();
    void fail(const http::Error &error);
    void layoutPage();
    void pageScrolled(const QPointF &position);
    void watchEngineChild(QObject *child);

    QPointer<ScrollView> m_scrollView;
    QPointer<QWidget> m_engineView;
    std::unique_ptr<WebEnginePage> m_page;
    WebViewDelegate *m_delegate = nullptr;
    bool m_opaque = true;
    bool m_loading = false;
    bool m_pageAtTop = true;
    // Main-frame loads that were refused: the engine still reports their start and stop.
    QList<QUrl> m_refused;
    // App links let through to the engine, until it says which document sent them.
    QList<WebNavigation> m_appLinks;
    NavigationHops m_hops;
    TimerHandle m_timeout;
    QUrl m_timedUrl;
};

} // namespace kit
