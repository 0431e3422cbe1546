/*
 * Runs a QQ login through the app's real web page against the test site's QQ pages. The real web
 * scenes are registered over the fixture's fake page, and the test taps the login's QQ button and
 * waits for the page titled "QQ登录" to finish loading. It then clicks the allow or deny element by
 * script and checks the sign-in, the handlers, the banner and which screen is left on top.
 */
#include "AccountFixture.h"

#include "kit/web/WebView.h"
#include "web/HomePageWebViewController.h"
#include "web/WebScenes.h"

#include <QTest>

using namespace accounttest;

namespace {

// Twenty seconds of real time bound each wait on the web pages, four times the fixture's 5 s
// waits.
constexpr int kPageTimeout = 20000;

} // namespace

// The login screen and the in-app web page as the app has them, on the sample site's QQ pages.
class QQLoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aQQLoginGoesThroughTheSitesPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("the user allows it") << u"allow"_s << true;
        QTest::newRow("the user refuses it") << u"deny"_s << false;
    }

    void aQQLoginGoesThroughTheSitesPages()
    {
        QFETCH(QString, button);
        QFETCH(bool, signedIn);
        App app;
        // Registered after App's setUp, so the home page scene now builds the real
        // HomePageWebViewController instead of FakeWebPage.
        registerWebScenes();
        int successes = 0;
        int backs = 0;
        LoginViewController *login = app.presentLogin([&successes] { ++successes; }, [&backs] { ++backs; });
        App::tap(login->qqLoginButton());
        app.settle();
        QPointer<HomePageWebViewController> page = qobject_cast<HomePageWebViewController *>(app.topScreen());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->webView()->pageTitle() == u"QQ登录"_s && !page->webView()->isLoading(),
                                 kPageTimeout);

        // Clicks the page element whose id is the row's button, either "allow" or "deny".
        page->webView()->stringByEvaluatingJavaScript(u"document.getElementById('%1').click()"_s.arg(button));
        if (signedIn) {
            // Each poll also advances virtual time by 0.5 s, so the closing transitions can finish
            // while the condition is rechecked.
            QTRY_VERIFY_WITH_TIMEOUT((app.settle(0.5), app.root->presentedViewController() == nullptr), kPageTimeout);
            App::waitForCountsData();
            QCOMPARE(successes, 1);
            QVERIFY(UserInfo::sharedInfo().didLogin());
            // The bid and nickname come from the session the site's allow page set, not from any
            // typed account.
            QCOMPARE(UserInfo::sharedInfo().bid(), u"30001"_s);
            QCOMPARE(UserInfo::sharedInfo().nickName(), u"星火解说·小鱼"_s);
            // A web login stores no credentials and asks for no grant.
            QVERIFY(UserInfo::sharedInfo().account().isEmpty());
            QCOMPARE(app.site.requestCount(kGrantPath), 0);
            // The guarded page pointer is null, so the page was destroyed with the closed stack.
            QVERIFY(!page);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(app.bannerTitles(), QStringList{u"   QQ登录失败"_s}, kPageTimeout);
            app.settle();
            QCOMPARE(successes, 0);
            QVERIFY(!UserInfo::sharedInfo().didLogin());
            // A refused login leaves the web page on top of the login's stack, with the failure
            // banner shown.
            QCOMPARE(app.topScreen(), page.data());
        }
        // Neither row runs the back handler, since nobody pressed back.
        QCOMPARE(backs, 0);
    }
};

KAVEL_TEST(QQLoginTest)
#include "tst_qqlogin.moc"
