#pragma once

#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "account/AccountScenes.h"
#include "account/FirstLoginGrant.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "config/Share.h"
#include "kit/controls/Button.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "net/KXADSupport.h"
#include "shell/LoginGate.h"
#include "shell/QQLoginPage.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace accounttest {

inline const QString kAccount = u"xiaoming@kavel.test"_s;
inline const QString kPassword = u"kavel2014"_s;
inline const QString kLoginPath = u"/login.php"_s;
inline const QString kGrantPath = u"/mobile/apps/jifen.php"_s;
inline const QString kRegistrationPath = u"/api/mobile.php"_s;

// Stands in for the in-app web page: keeps what the opener handed it (arguments), and reports a QQ login as the
// page does on the site's "qqlogin" link (the closure, then it pops itself).
class FakeWebPage : public kit::ViewController, public QQLoginPage {
public:
    WebPageArguments arguments;
    void setArguments(const WebPageArguments &given) { arguments = given; }
    void setQqLoginSuccessHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    bool hasQqLoginSuccessHandler() const { return bool(m_handler); }
    void reportQQLogin()
    {
        if (m_handler)
            m_handler();
        if (kit::NavigationController *nav = navigationController())
            nav->popViewController(true);
    }

private:
    std::function<void()> m_handler;
};

// A fresh install on the in-process site: a shown window whose root screen opens the login.
struct App {
    test::FreshStart fresh;
    test::VirtualTime time;
    test::TestSite site;
    kit::Window window;
    kit::ViewController *root = nullptr;
    qsizetype bannersBefore = 0;

    App()
    {
        setUp();
        root = new kit::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        time.advance(0);
    }

    // What a restart keeps: files on disk and persistent cookies. The window stays on screen.
    void relaunch()
    {
        fresh.restart();
        setUp();
    }

    // What a launch sets up in its context.
    void setUp()
    {
        registerAccountScenes();
        kit::Storyboard::registerScene<FakeWebPage>(scenes::HomePageWebViewController);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();
        KXADSupport::shareADSupport().setUdid(u"AB-CD"_s);
        Share::sharedShare().setAppID_new(u"1"_s);
    }

    // Lets transitions, queued steps and animations finish.
    void settle(double seconds = 1.0)
    {
        QCoreApplication::processEvents();
        time.advance(seconds);
        QCoreApplication::processEvents();
        time.advance(0);
    }

    LoginViewController *presentLogin(std::function<void()> success = {}, std::function<void()> back = {})
    {
        auto *login =
            qobject_cast<LoginViewController *>(LoginGate::presentLogin(root, std::move(success), std::move(back)));
        settle();
        return login;
    }

    kit::NavigationController *wrapper() const
    {
        return qobject_cast<kit::NavigationController *>(root->presentedViewController());
    }

    kit::ViewController *topScreen() const
    {
        kit::NavigationController *nav = wrapper();
        return nav ? nav->topViewController() : nullptr;
    }

    // A user's tap, through the window: whatever covers the button takes it.
    static void tap(QWidget *widget)
    {
        uitest::click(widget, QRectF(widget->rect()).center());
    }

    // The titles of the banners shown so far, or since onlyNewBanners().
    QStringList bannerTitles() const
    {
        QStringList titles;
        for (const auto &record : kit::Banner::shownRecords().mid(bannersBefore))
            titles << record.title;
        return titles;
    }
    void onlyNewBanners() { bannersBefore = kit::Banner::shownRecords().size(); }

    // Logs in from the login screen and waits until the screen has closed.
    void logIn(LoginViewController *login, const QString &account = kAccount, const QString &password = kPassword)
    {
        login->accountTextField()->setText(account);
        login->passwordTextField()->setText(password);
        tap(login->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(!login->isSending(), 5000);
        settle();
        if (UserInfo::sharedInfo().didLogin())
            waitForCountsData();
    }

    // The counts request a login starts has no screen to end with: let it finish while the site
    // runs, so that it cannot fail into a later test's banners.
    static void waitForCountsData()
    {
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().lastGetDataDate().isValid(), 5000);
    }
};

inline QString mobileHost()
{
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile);
}

inline QString mainWebHost()
{
    return kit::Settings::instance().host(kit::Settings::HostRole::MainWeb);
}

} // namespace accounttest
