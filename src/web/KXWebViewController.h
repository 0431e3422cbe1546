#pragma once

#include "kit/web/WebView.h"
#include "shell/QQLoginPage.h"
#include "shell/UserNavViewController.h"
#include "web/WebBridge.h"
#include "web/WebPageSupport.h"

#include <QPointer>
#include <QString>

#include <functional>

// The older web page: a toolbar and a progress HUD, links that load in place, and a smaller bridge
// ("video" pushes the play screen, "game" and "home" load the site's game and user pages in place,
// "qqlogin", and "login" over the drawer container). No pull to refresh, no network toasts, no
// second page. Nothing in the app opens it; the scene "KXWebViewController" serves it.
class KXWebViewController : public UserNavViewController, public kit::WebViewDelegate, public QQLoginPage {
    Q_OBJECT
    Q_PROPERTY(QString urlStr READ urlStr WRITE setUrlStr)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool hideToolBar READ hideToolBar WRITE setHideToolBar)
    Q_PROPERTY(bool isPresent READ isPresent WRITE setIsPresent)
public:
    static const QString sceneName;     // "KXWebViewController"
    static const QString analyticsPage; // "Web页面"

    explicit KXWebViewController(QObject *parent = nullptr);
    ~KXWebViewController() override;

    QString urlStr() const { return m_urlStr; }
    void setUrlStr(const QString &urlStr) { m_urlStr = urlStr; }
    bool hideToolBar() const { return m_hideToolBar; }
    void setHideToolBar(bool hide) { m_hideToolBar = hide; }
    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }
    void setQqLoginSuccessHandler(std::function<void()> handler) override { m_qqLoginSuccessHandler = std::move(handler); }

    // What the page loads first: the main web host's root for its bare name, and "kavelMobile=ios"
    // added unless the toolbar is hidden.
    static QString startURL(const QString &urlStr, bool hideToolBar, const QString &mainWebHost);
    // The mobile host's game and user-card pages for the "game" and "home" commands; empty for an
    // id that is not digits.
    static QString gamePageURL(const QString &mobileHost, const QString &gid);
    static QString userCardURL(const QString &mobileHost, const QString &bid);

    kit::WebView *webView() const { return m_webView; }
    WebToolbar *toolbar() const { return m_toolbar; }

    void goBackNav(kit::Button *sender) override;
    void backAction(kit::Button *sender);
    void refreshAction(kit::Button *sender);
    void forwardAction(kit::Button *sender);
    void appLogin();

    bool shouldStartLoadWithRequest(kit::WebView *webView, const QUrl &url, kit::WebNavigationType type) override;
    void webViewDidStartLoad(kit::WebView *webView) override;
    void webViewDidFinishLoad(kit::WebView *webView) override;
    void didFailLoadWithError(kit::WebView *webView, const kit::http::Error &error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void runCommand(const WebBridge::Link &link);
    void loadInPlace(const QString &url);

    QString m_urlStr;
    bool m_hideToolBar = false;
    bool m_isPresent = false;
    std::function<void()> m_qqLoginSuccessHandler;
    QPointer<kit::WebView> m_webView;
    QPointer<WebToolbar> m_toolbar;
};
