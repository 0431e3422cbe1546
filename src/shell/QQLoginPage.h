#pragma once

#include <functional>

// What the in-app web page (scene "HomePageWebViewController") offers the login screen for the
// site's QQ login: the login screen hands it a closure, and the page runs it when the site's
// "qqlogin" link reports a successful login, then pops itself. The login screen reaches the page
// through this interface, never through the page's header.
class QQLoginPage {
public:
    virtual ~QQLoginPage() = default;
    // The closure re-reads the session cookies and does nothing unless they give a user id of 1 or
    // more; the page calls it at most once per successful "qqlogin".
    virtual void setQqLoginSuccessHandler(std::function<void()> handler) = 0;
};
