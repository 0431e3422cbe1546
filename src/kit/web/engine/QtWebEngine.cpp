// The "kavel-webengine" plugin: kit::WebEngine on Qt WebEngine. It sees nothing of the kit but
// the interface it implements, so loading it needs nothing from the app but Qt.
#include "kit/web/WebEngine.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcWebEngine, "kavel.web")

// Qt WebEngine's own start-up (its shared OpenGL context), which it runs before the application
// object exists when it is linked to the program; loaded later, it has to be asked for.
namespace QtWebEngineCore {
void initialize();
}

namespace {

// The app's schemes are read by the app, never loaded. An aborted request leaves the frame as it
// was, where a denied one would show an error page in it.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestAborted); }
};

// Tells which document sent a link of an app scheme: the navigation's decision does not say, the
// request does. Only a frame's own navigations count; a picture or a script naming such a link is
// no link. Qt 6 asks on the main thread, after the navigation was accepted.
class AppLinkInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    AppLinkInterceptor(const QList<QByteArray> &appSchemes, const kit::WebEnginePage::Hooks *hooks)
        : m_appSchemes(appSchemes), m_hooks(hooks)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const auto type = info.resourceType();
        if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
            return;
        if (!m_appSchemes.contains(info.requestUrl().scheme().toLatin1()) || !m_hooks->appLinkRequested)
            return;
        m_hooks->appLinkRequested(info.requestUrl(), type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame,
                                  info.initiator());
    }

private:
    QList<QByteArray> m_appSchemes;
    const kit::WebEnginePage::Hooks *m_hooks;
};

class HookedPage : public QWebEnginePage {
public:
    HookedPage(QWebEngineProfile *profile, kit::WebEnginePage::Hooks hooks)
        : QWebEnginePage(profile), m_hooks(std::move(hooks))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_hooks.acceptNavigation ? m_hooks.acceptNavigation(url, int(type), isMainFrame) : false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qCDebug(lcWebEngine).noquote() << "page:" << message << "at" << source << line;
    }

public:
    kit::WebEnginePage::Hooks m_hooks;
};

class Page : public kit::WebEnginePage {
public:
    Page(QWebEngineProfile *profile, const QList<QByteArray> &appSchemes, Hooks hooks)
        : m_view(new QWebEngineView), m_page(new HookedPage(profile, std::move(hooks))),
          m_interceptor(appSchemes, &m_page->m_hooks)
    {
        m_page->setUrlRequestInterceptor(&m_interceptor);
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::urlChanged, m_page, [page = m_page](const QUrl &url) {
            if (page->m_hooks.urlChanged)
                page->m_hooks.urlChanged(url);
        });
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [page = m_page](const QWebEngineLoadingInfo &info) {
            if (!page->m_hooks.loadingChanged)
                return;
            LoadingInfo out;
            out.url = info.url();
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus: out.status = LoadStatus::Started; break;
            case QWebEngineLoadingInfo::LoadStoppedStatus: out.status = LoadStatus::Stopped; break;
            case QWebEngineLoadingInfo::LoadSucceededStatus: out.status = LoadStatus::Succeeded; break;
            case QWebEngineLoadingInfo::LoadFailedStatus: out.status = LoadStatus::Failed; break;
            }
            out.httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
            out.errorCode = info.errorCode();
            out.errorString = info.errorString();
            page->m_hooks.loadingChanged(out);
        });
        QObject::connect(m_page, &QWebEnginePage::scrollPositionChanged, m_page, [page = m_page](const QPointF &position) {
            if (page->m_hooks.scrollPositionChanged)
                page->m_hooks.scrollPositionChanged(position);
        });
    }

    // The page first: it must never outlive the view that answers its questions.
    ~Page() override
    {
        m_page->m_hooks = {};
        m_page->setUrlRequestInterceptor(nullptr);
        if (m_view)
            m_view->setPage(nullptr);
        delete m_page;
    }

    QWidget *widget() const override { return m_view; }

    void load(const QUrl &url, const QList<std::pair<QByteArray, QByteArray>> &headers) override
    {
        QWebEngineHttpRequest request(url);
        for (const auto &[name, value] : headers)
            request.setHeader(name, value);
        m_page->load(request);
    }

    void setHtml(const QString &html, const QUrl &baseUrl) override { m_page->setHtml(html, baseUrl); }
    // Through the history: the page's Back and Forward actions may still be disabled right after a load.
    void back() override { m_page->history()->back(); }
    void forward() override { m_page->history()->forward(); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    bool isLoading() const override { return m_page->isLoading(); }
    QUrl url() const override { return m_page->url(); }
    QString title() const override { return m_page->title(); }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        m_page->runJavaScript(script, [done = std::move(done)](const QVariant &result) {
            if (done)
                done(result);
        });
    }

    void setBackgroundColor(const QColor &color) override { m_page->setBackgroundColor(color); }

private:
    QPointer<QWebEngineView> m_view;
    HookedPage *m_page;
    AppLinkInterceptor m_interceptor;
};

class Engine : public kit::WebEngine {
public:
    explicit Engine(const QList<QByteArray> &appSchemes) : m_appSchemes(appSchemes)
    {
        // No storage name: nothing of the engine's own goes to disk; the app's cookie store is the one kept.
        m_profile = new QWebEngineProfile;
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Otherwise the engine hands links of schemes it does not know to the desktop.
        m_profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        for (const QByteArray &scheme : appSchemes)
            m_profile->installUrlSchemeHandler(scheme, new RefusingSchemeHandler(m_profile));
        QWebEngineCookieStore *cookies = m_profile->cookieStore();
        QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, m_profile, [this](const QNetworkCookie &cookie) {
            if (m_added)
                m_added(cookie);
        });
        QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, m_profile, [this](const QNetworkCookie &cookie) {
            if (m_removed)
                m_removed(cookie);
        });
    }

    std::unique_ptr<kit::WebEnginePage> createPage(kit::WebEnginePage::Hooks hooks) override
    {
        return std::make_unique<Page>(m_profile, m_appSchemes, std::move(hooks));
    }

    void setCookie(const QNetworkCookie &cookie) override { m_profile->cookieStore()->setCookie(cookie); }
    void deleteCookie(const QNetworkCookie &cookie) override { m_profile->cookieStore()->deleteCookie(cookie); }
    void deleteAllCookies() override { m_profile->cookieStore()->deleteAllCookies(); }

    void setCookieHooks(CookieHook added, CookieHook removed) override
    {
        m_added = std::move(added);
        m_removed = std::move(removed);
    }

private:
    QList<QByteArray> m_appSchemes;
    // Lives as long as the process: pages made from it may be anywhere.
    QWebEngineProfile *m_profile = nullptr;
    CookieHook m_added;
    CookieHook m_removed;
};

} // namespace

extern "C" Q_DECL_EXPORT kit::WebEngine *kavel_create_web_engine(const QList<QByteArray> &appSchemes)
{
    // Loaded after the application object exists, so what Qt WebEngine would set before it is set here
    // (the program sets Qt::AA_ShareOpenGLContexts itself, which must come before the application).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    QtWebEngineCore::initialize();
    for (const QByteArray &scheme : appSchemes) {
        // Path syntax: what follows the colon is the app's, with nothing the engine would rewrite.
        QWebEngineUrlScheme definition(scheme);
        definition.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(definition);
    }
    return new Engine(appSchemes);
}
