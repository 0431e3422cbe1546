/*
 * Drives a sign-up story through the real app on a test site, with the offer walls switched on.
 * The floating get-coins button presents a login screen inside a navigation wrapper, and the
 * register button pushes the sign-up form. After the success banner, the login screen logs the new
 * account in, and a new wrapper presents the JFQ_FourViewController hub. Window snapshots are
 * written beside the test binary at three points. The test checks that exactly one points-grant
 * request reached the site and that only one banner was shown.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/controls/Button.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "kit/text/TextField.h"
#include "net/KXADSupport.h"
#include "shell/CustomTabViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/MMCustomViewController.h"
#include "shell/SceneProperties.h"
#include "user/UserInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void tap(QWidget *widget)
{
    uitest::click(widget, QRectF(widget->rect()).center());
}

} // namespace

// A new user's first minutes: the floating get-coins button asks for a login, the user registers
// from the login screen, is logged in at once and lands in the offer-wall hub.
class SignupStoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAppScenes(); }

    // Puts back the shared objects the story changes, so later tests start from the same state.
    void cleanup()
    {
        kit::Banner::reset();
        UserInfo::resetShared();
        KXADSupport::resetShared();
        kit::UserDefaults::reset();
        kit::ObjectCache::reset();
        kit::CookieStore::reset();
        kit::Reachability::instance().resetForTesting();
    }

    void getCoinsButtonLeadsThroughSignupIntoTheHub()
    {
        test::TempHome home;
        test::VirtualTime time;
        test::TestSite site;
        site.pointSettingsHere();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        UserInfo::resetShared();
        kit::UserDefaults::reset();
        kit::CookieStore::reset();
        KXADSupport::resetShared();
        // The offer walls are on before the tab bar is built, as the site's switch says.
        KXADSupport::shareADSupport().setSupportWallAD(true);
        KXADSupport::shareADSupport().setUdid(u"AB-CD"_s);

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        window.setRootViewController(new WelcomeViewController);
        window.makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MMCustomViewController *>(window.rootViewController()), 5000);
        auto *drawer = qobject_cast<MMCustomViewController *>(window.rootViewController());
        auto *tabs = qobject_cast<CustomTabViewController *>(drawer->centerViewController());
        // Four seconds of virtual time pass before the tab controller is asked for its get-coins
        // controller.
        time.advance(4);
        QVERIFY(tabs->getKavelCoinController());

        tap(tabs->getKavelCoinController()->getKavelButton());
        time.advance(1);
        auto *wrapper = qobject_cast<kit::NavigationController *>(drawer->presentedViewController());
        QVERIFY(wrapper);
        // Held by QPointer, so if the login screen is destroyed before its account field is read
        // later, the pointer becomes null instead of dangling.
        QPointer<LoginViewController> login = qobject_cast<LoginViewController *>(wrapper->topViewController());
        QVERIFY(login);
        // Each snapshot goes into the test binary's directory; the test asserts only that the
        // write succeeded.
        QVERIFY(window.snapshot(QCoreApplication::applicationDirPath() + u"/story-login.png"_s));

        tap(login->registerButton());
        time.advance(1);
        auto *signup = qobject_cast<RegisterViewController *>(wrapper->topViewController());
        QVERIFY(signup);
        signup->emailTextField()->setText(u"xiaoyan@kavel.test"_s);
        signup->passwdTextField()->setText(u"huoyan2014"_s);
        signup->nickNameTextField()->setText(u"小炎"_s);
        QVERIFY(window.snapshot(QCoreApplication::applicationDirPath() + u"/story-register.png"_s));
        tap(signup->registerButton());
        // The first banner recorded must carry the registration-success title; it is polled
        // because the answer comes from the site.
        QTRY_COMPARE_WITH_TIMEOUT(kit::Banner::shownRecords().value(0).title, u"注册成功"_s, 5000);

        // A second later: back on the login screen, which logs the new account in by itself.
        time.advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().didLogin(), 5000);
        // The login screen's account field now holds the registered email, and the shared user
        // info holds the chosen nickname.
        QCOMPARE(login->accountTextField()->text(), u"xiaoyan@kavel.test"_s);
        QCOMPARE(UserInfo::sharedInfo().nickName(), u"小炎"_s);
        // A valid last-fetch date shows that the user's data was fetched after login.
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().lastGetDataDate().isValid(), 5000);
        time.advance(1);
        time.advance(1);
        auto *hubWrapper = qobject_cast<kit::NavigationController *>(drawer->presentedViewController());
        QVERIFY(hubWrapper);
        // The hub comes in a new wrapper, not the one that held the login screen.
        QVERIFY(hubWrapper != wrapper);
        QVERIFY(SceneProperties::isScene(hubWrapper->topViewController(), u"JFQ_FourViewController"_s));
        QVERIFY(window.snapshot(QCoreApplication::applicationDirPath() + u"/story-hub.png"_s));
        // The first login of this install also asked for the points grant.
        const auto grants = [&site] {
            int count = 0;
            for (const test::SiteRequest &request : site.requests(u"/mobile/apps/jifen.php"_s))
                count += request.queryValue(u"action"_s) == u"buChang"_s;
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(grants(), 1, 5000);
        // The success banner is the only one shown in the whole story.
        QCOMPARE(kit::Banner::shownRecords().size(), 1);
    }
};

KAVEL_TEST(SignupStoryTest)
#include "tst_signup_story.moc"
