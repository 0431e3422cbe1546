#pragma once

#include "kit/web/WebView.h"
#include "shell/QQLoginPage.h"
#include "shell/UserNavViewController.h"
#include "web/WebBridge.h"
#include "web/WebToolbar.h"

#include <QPointer>
#include <QString>

#include <functional>

// What the app's two web pages share: a web view over the toolbar (back, reload, forward), the
// guide cookie, closing a presented page, and the commands both carry out (the QQ login and the
// native login) with the rule that only the site's own pages may send them.
class WebPageController : public UserNavViewController, public kit::WebViewDelegate, public QQLoginPage {
    Q_OBJECT
public:
    ~WebPageController() override;

    // YES when the page's wrapper was presented: the back button then dismisses it.
    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }
    void setQqLoginSuccessHandler(std::function<void()> handler) override { m_qqLoginSuccessHandler = std::move(handler); }

    // The outlets; null until the view has loaded.
    kit::WebView *webView() const { return m_webView; }
    WebToolbar *toolbar() const { return m_toolbar; }

    // A presented page's wrapper is dismissed, then the page's stack is popped.
    void goBackNav(kit::Button *sender) override;
    void backAction(kit::Button *sender);
    void refreshAction(kit::Button *sender);
    void forwardAction(kit::Button *sender);

    // "mobile_guide" = "1" for "." + the site's domain, path "/", for 10,000,000 s.
    static void setGuideCookie();
    // The user id of the mobile host's session cookies; 0 without a session.
    static qint64 sessionBid();

protected:
    explicit WebPageController(QObject *parent = nullptr);

    // The web view over the toolbar (over the whole view when the toolbar is hidden), this page its
    // delegate. Call from viewDidLoad.
    void buildWebView(bool toolbarHidden);
    // Whether a command may run: only a navigation that a document of the site started, and that
    // came through no other host, may send one. Logs a refusal.
    static bool mayUseBridge(const WebBridge::Link &link, const kit::WebNavigation &navigation);
    // "qqlogin": a reply with "code" 1 whose session cookies name a user runs the handler and pops
    // the page; any other shows "   QQ登录失败".
    void runQQLogin(const WebBridge::Link &link);
    // The login screen in a wrapper presented over `from`, whether or not a user is signed in;
    // after a login the page runs "checkfans()".
    void presentLogin(kit::ViewController *from);
    // Off its navigation stack, unless the stack is going away or the page is its root.
    void popPage();

private:
    bool m_isPresent = false;
    std::function<void()> m_qqLoginSuccessHandler;
    QPointer<kit::WebView> m_webView;
    QPointer<WebToolbar> m_toolbar;
};
