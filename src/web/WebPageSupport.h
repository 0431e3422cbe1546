#pragma once

#include "kit/controls/Button.h"
#include "kit/http/Error.h"
#include "kit/view/View.h"
#include "web/WebBridge.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace kit {
class ViewController;
class WebView;
}

// The toolbar under a web page: back, reload, forward.
class WebToolbar : public kit::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    explicit WebToolbar(const QRectF &frame, QWidget *parent = nullptr);

    kit::Button *back() const { return m_back; }
    kit::Button *refresh() const { return m_refresh; }
    kit::Button *forward() const { return m_forward; }
    // back and forward enabled as the page's history allows.
    void updateHistory(const kit::WebView *webView);

private:
    QPointer<kit::Button> m_back;
    QPointer<kit::Button> m_refresh;
    QPointer<kit::Button> m_forward;
};

// What the two web pages share.
namespace WebPage {

// "mobile_guide" = "1" for "." + the site's domain, path "/", for 10,000,000 s.
void setGuideCookie();

// The bar's back button: a presented page's wrapper is dismissed, then the page's stack is popped.
void goBackNav(kit::ViewController *page, bool isPresent);
// Pops the page off its navigation stack unless that stack is going away or the page is its root.
void popPage(kit::ViewController *page);

// The user id of the mobile host's session cookies; 0 without a session.
qint64 sessionBid();

// "qqlogin": a reply with "code" 1 whose session cookies name a user runs the handler and pops the
// page; any other shows "   QQ登录失败". True when the login went through.
bool runQQLogin(kit::ViewController *page, const WebBridge::Link &link, const std::function<void()> &handler);

// The login screen in a wrapper presented over `from`; after a login the page runs "checkfans()".
// It opens whether or not a user is signed in.
void appLogin(kit::ViewController *from, kit::WebView *webView);

// Whether the page shown may use the bridge: only the site's own pages may. Logs a refusal.
bool mayUseBridge(const kit::WebView *webView, const WebBridge::Link &link);

// The text a load failure shows ("网络连接异常", "请求超时"); empty for other codes.
QString networkFailureText(int code);

} // namespace WebPage
