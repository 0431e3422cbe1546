#pragma once

#include "web/WebBridge.h"
#include "web/WebPageController.h"

#include <QPointer>
#include <QString>

#include <functional>

// The older web page: a toolbar and a progress HUD, links that load in place, and a smaller bridge
// ("video" pushes the play screen, "game" and "home" load the site's game and user pages in place,
// "qqlogin", and "login" over the drawer container). No pull to refresh, no network toasts, no
// second page. Nothing in the app opens it; the scene "KXWebViewController" serves it.
class KXWebViewController : public WebPageController {
    Q_OBJECT
public:
    static const QString analyticsPage; // "Web页面"

    explicit KXWebViewController(QObject *parent = nullptr);

    QString urlStr() const { return m_urlStr; }
    void setUrlStr(const QString &urlStr) { m_urlStr = urlStr; }
    bool hideToolBar() const { return m_hideToolBar; }
    void setHideToolBar(bool hide) { m_hideToolBar = hide; }

    // What the page loads first: the main web host's root for its bare name, and "kavelMobile=ios"
    // added unless the toolbar is hidden.
    static QString startURL(const QString &urlStr, bool hideToolBar, const QString &mainWebHost);
    // The mobile host's game and user-card pages for the "game" and "home" commands; empty for an
    // id that is not digits.
    static QString gamePageURL(const QString &mobileHost, const QString &gid);
    static QString userCardURL(const QString &mobileHost, const QString &bid);

    // The "login" command: the login screen over the drawer container.
    void appLogin();

    bool shouldStartLoadWithRequest(kit::WebView *webView, const kit::WebNavigation &navigation) override;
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
};
