#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QNetworkCookie>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class QWidget;

namespace kit {

// The little the web views need of Qt WebEngine. The engine lives in a plugin of its own
// ("kavel-webengine"), loaded when the first web view is made: the engine's libraries are larger
// than all the rest of the app together, and a start that shows no web page never maps them.

// One page shown in a widget of the engine.
class WebEnginePage {
public:
    enum class LoadStatus { Started, Stopped, Succeeded, Failed };
    struct LoadingInfo {
        QUrl url;
        LoadStatus status = LoadStatus::Started;
        bool httpStatus = false; // a failure that is an HTTP status: the page shows what was sent
        int errorCode = 0;       // the engine's network error number
        QString errorString;
    };
    // The engine's navigation types: 0 link clicked, 1 typed, 2 form submitted, 3 back or forward,
    // 4 reload, 6 redirect (a server's, or a document's own while it loads), other values anything else.
    struct Hooks {
        std::function<bool(const QUrl &url, int navigationType, bool isMainFrame)> acceptNavigation;
        // A frame's request for a link of an app scheme, made once its navigation was accepted: the
        // origin of the document that started the navigation, empty when the app did or when the
        // document has no origin of its own. The request itself loads nothing.
        std::function<void(const QUrl &url, bool isMainFrame, const QUrl &initiator)> appLinkRequested;
        // The main frame shows another address: a new document, or a move within the one shown.
        std::function<void(const QUrl &url)> urlChanged;
        std::function<void(const LoadingInfo &info)> loadingChanged;
        std::function<void(const QPointF &position)> scrollPositionChanged;
    };

    virtual ~WebEnginePage() = default;

    // The engine's view; the caller parents it and owns it. The page goes first when both go.
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url, const QList<std::pair<QByteArray, QByteArray>> &headers) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &result)> done) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
};

// The process's one engine: an in-memory profile (nothing of the engine's own goes to disk) whose
// app schemes load nothing and whose unknown schemes never leave it.
class WebEngine {
public:
    using CookieHook = std::function<void(const QNetworkCookie &cookie)>;

    virtual ~WebEngine() = default;

    // The engine, loaded on first use with the schemes given; nullptr when the plugin cannot be
    // loaded (the reason is logged).
    static WebEngine *load(const QList<QByteArray> &appSchemes);
    static bool isLoaded();

    virtual std::unique_ptr<WebEnginePage> createPage(WebEnginePage::Hooks hooks) = 0;

    virtual void setCookie(const QNetworkCookie &cookie) = 0;
    virtual void deleteCookie(const QNetworkCookie &cookie) = 0;
    virtual void deleteAllCookies() = 0;
    // Every change of the engine's cookies, its echoes of setCookie included.
    virtual void setCookieHooks(CookieHook added, CookieHook removed) = 0;
};

} // namespace kit

// What the plugin exports: the engine, made once with the app's schemes registered.
using KavelCreateWebEngine = kit::WebEngine *(*)(const QList<QByteArray> &appSchemes);
