/*
 * Drives the login screen end to end against the in-process test site. Each slot builds its own
 * App, presents the login through LoginGate or directly, types into the fields and taps through
 * the window. It then checks banners, field frame borders, the progress HUD, the signed-in state
 * and how many requests reached each site path. Data-driven slots repeat these steps over canned
 * replies, transport failures, signed-in states and session cookies. The grant slots move virtual
 * time in measured steps to count retries.
 */
#include "AccountFixture.h"

#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Keyboard.h"
#include "kit/text/TextField.h"

#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>

using namespace accounttest;

namespace {

// The border colour the password frame must take when it is marked in error.
QColor red()
{
    return QColor(255, 0, 0);
}

// Border width of a field frame: 0.7 normal, 1.0 error.
double border(kit::View *frame)
{
    // A missing frame yields -1, so comparisons against 0.7 or 1.0 fail instead of dereferencing
    // null.
    return frame ? frame->borderWidth() : -1;
}

// QUrl::host keeps only the host name of the configured mobile address, without scheme or port,
// which is what a cookie domain holds.
QNetworkCookie sessionCookie(const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(QUrl(mobileHost()).host());
    cookie.setPath(u"/"_s);
    return cookie;
}

} // namespace

// Each slot makes its own App, so the fixture's fresh-install state is rebuilt per test and per
// data row.
class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored "account" default is set before presenting, and the account field must show it
    // once the screen is up.
    void looksLikeTheSceneAndFillsTheStoredAccount()
    {
        App app;
        kit::UserDefaults::standard().setObject(kAccount, u"account"_s);
        LoginViewController *login = app.presentLogin();
        QVERIFY(login);
        QCOMPARE(app.topScreen(), login);
        QCOMPARE(login->accountTextField()->text(), kAccount);
        QVERIFY(login->passwordTextField()->text().isEmpty());
        QVERIFY(login->passwordTextField()->isSecureTextEntry());
        // The account and password frames must be reachable by tags 1000 and 1001 in the screen's
        // view tree.
        QCOMPARE(kit::viewWithTag(login->view(), 1000), login->accountFrameView());
        QCOMPARE(kit::viewWithTag(login->view(), 1001), login->passwordFrameView());
        QCOMPARE(border(login->accountFrameView()), 0.7);
        QCOMPARE(login->label()->text(), u"登录"_s);
        QVERIFY(login->label()->isVisible());
        QVERIFY(login->buttonleft()->isVisible());
        QVERIFY(login->accountTextField()->isFirstResponder());
        // The analytics log's most recent beginPage entry must name this screen, so showing the
        // screen reported a page view.
        QCOMPARE(kit::ServiceLog::shared().last(u"analytics"_s, u"beginPage"_s).args.value(u"page"_s).toString(),
                 u"原生登录界面"_s);
        // The login button stays above the keyboard on the smallest phone.
        const QRect button(login->loginButton()->mapTo(&app.window, QPoint(0, 0)), login->loginButton()->size());
        // The button's rectangle is mapped into window coordinates. Its bottom must lie above 568
        // - 216 = 352.
        QVERIFY(button.bottom() < 568 - 216);
        // Writes the window's picture next to the test binary. The check is only that the write
        // succeeds.
        QVERIFY(app.window.snapshot(QCoreApplication::applicationDirPath() + u"/login.png"_s));
    }

    // An empty account is reported before an empty password, so the both-empty row expects the
    // account message.
    void emptyFieldsStopBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("banner");
        QTest::newRow("both empty") << QString() << QString() << u"账号不能为空"_s;
        QTest::newRow("no account") << QString() << kPassword << u"账号不能为空"_s;
        QTest::newRow("no password") << kAccount << QString() << u"密码不能为空"_s;
    }

    void emptyFieldsStopBeforeAnyRequest()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, banner);
        App app;
        LoginViewController *login = app.presentLogin();
        login->accountTextField()->setText(account);
        login->passwordTextField()->setText(password);
        App::tap(login->loginButton());
        // A tenth of a second of virtual time suffices, because validation fails without any
        // network round trip.
        app.settle(0.1);
        QCOMPARE(app.bannerTitles(), QStringList{banner});
        // Only one banner has been shown in this App, so first() is the one just checked by title.
        const auto record = kit::Banner::shownRecords().first();
        QCOMPARE(record.type, kit::Banner::Type::Error);
        QCOMPARE(record.duration, 2.0);
        // The error banner is attached to the login screen's own view, and no HUD appeared, so
        // nothing was sent.
        QCOMPARE(record.screenView.data(), login->view());
        QVERIFY(!kit::ProgressHUD::current(login->view()));
        // Requests are cleared and 50 ms of real time is waited, so a request sent late would
        // still be counted as zero fails.
        app.site.clearRequests();
        QTest::qWait(50);
        QCOMPARE(app.site.requestCount(kLoginPath), 0);
    }

    // The success handler records whether the presented wrapper was already gone when it ran;
    // closedFirst must end up true.
    void successClosesThenContinuesOnce()
    {
        App app;
        int successes = 0;
        int backs = 0;
        bool closedFirst = false;
        LoginViewController *login = app.presentLogin(
            [&] {
                ++successes;
                closedFirst = app.root->presentedViewController() == nullptr;
            },
            [&] { ++backs; });
        login->accountTextField()->setText(kAccount);
        login->passwordTextField()->setText(kPassword);
        App::tap(login->loginButton());
        QVERIFY(login->isSending());
        // While the request is out, a HUD with the loading label covers the screen.
        QCOMPARE(kit::ProgressHUD::current(login->view())->labelText(), u"加载中"_s);
        // The HUD takes the taps meant for the screen.
        App::tap(login->loginButton());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().didLogin(), 5000);
        // The user is signed in before the success runs, because the screen must first close.
        QCOMPARE(successes, 0);
        // Waits for the counts request the login starts, then settles so the dismissal finishes
        // and the handler fires.
        App::waitForCountsData();
        app.settle();
        QCOMPARE(successes, 1);
        QVERIFY(closedFirst);
        QCOMPARE(backs, 0);
        // Exactly one login request reached the site, so the second tap never reached the button.
        QCOMPARE(app.site.requestCount(kLoginPath), 1);
        QVERIFY(app.bannerTitles().isEmpty());
        // Closing the screen logs an endPage entry naming the same page as the beginPage.
        QCOMPARE(kit::ServiceLog::shared().last(u"analytics"_s, u"endPage"_s).args.value(u"page"_s).toString(),
                 u"原生登录界面"_s);
        // Five more seconds of virtual time must not run the success handler a second time.
        app.settle(5);
        QCOMPARE(successes, 1);
    }

    // An empty canned reply leaves the site to answer. A wrong password marks the password frame
    // (1.0), and an unknown user marks the account frame. Code 12 without hasReg reads as an
    // unknown user. Any other code, or none, shows the reply's msg with neither frame marked.
    void repliesThatAreNoSuccessKeepTheScreen_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("cannedReply"); // empty: the site's own answer
        QTest::addColumn<QString>("banner");
        QTest::addColumn<double>("accountBorder");
        QTest::addColumn<double>("passwordBorder");

        QTest::newRow("wrong password") << kAccount << QByteArray() << u"密码不正确"_s << 0.7 << 1.0;
        QTest::newRow("unknown user") << u"nobody@kavel.test"_s << QByteArray() << u"用户不存在"_s << 1.0 << 0.7;
        QTest::newRow("code 12 without hasReg")
            << kAccount << R"({"code":12,"msg":"x"})"_ba << u"用户不存在"_s << 1.0 << 0.7;
        QTest::newRow("other code") << kAccount << R"({"code":3,"msg":"账号已冻结"})"_ba << u"账号已冻结"_s << 0.7 << 0.7;
        QTest::newRow("no code") << kAccount << R"({"msg":"系统维护中"})"_ba << u"系统维护中"_s << 0.7 << 0.7;
    }

    void repliesThatAreNoSuccessKeepTheScreen()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, cannedReply);
        QFETCH(QString, banner);
        QFETCH(double, accountBorder);
        QFETCH(double, passwordBorder);
        App app;
        if (!cannedReply.isEmpty())
            app.site.respond(kLoginPath, cannedReply, "text/html");
        int successes = 0;
        QList<double> bordersOnClose;
        QPointer<LoginViewController> login;
        // login is a QPointer captured by reference, so the handler reads both frames' borders at
        // the moment the success runs.
        login = app.presentLogin([&] {
            ++successes;
            bordersOnClose = {border(login->accountFrameView()), border(login->passwordFrameView())};
        });
        // Only the default account with the site's own answer gets the wrong password "kavel2015".
        // Every other row sends the right password, so the account or the canned reply alone
        // decides the outcome.
        app.logIn(login, account, account == kAccount && cannedReply.isEmpty() ? u"kavel2015"_s : kPassword);

        QCOMPARE(app.bannerTitles(), QStringList{banner});
        // Only the wrong-password row saves a picture, taken after 0.4 s more of virtual time.
        if (QByteArray(QTest::currentDataTag()) == "wrong password") {
            app.settle(0.4);
            QVERIFY(app.window.snapshot(QCoreApplication::applicationDirPath() + u"/login-wrong-password.png"_s));
        }
        QCOMPARE(border(login->accountFrameView()), accountBorder);
        QCOMPARE(border(login->passwordFrameView()), passwordBorder);
        // A marked password frame must also be red. The account frame's colour is not checked.
        if (passwordBorder == 1.0)
            QCOMPARE(login->passwordFrameView()->borderColor(), red());
        QCOMPARE(app.topScreen(), login);
        QCOMPARE(successes, 0);
        QVERIFY(!UserInfo::sharedInfo().didLogin());
        QVERIFY(!kit::ProgressHUD::current(login->view()));
        QCOMPARE(login->accountTextField()->text(), account);
        // A failed login must never start the first-login grant request.
        QCOMPARE(app.site.requestCount(kGrantPath), 0);

        // The next login that succeeds puts both frames back to normal on its way out.
        app.site.clearOverrides();
        // Skips the earlier banners, so later bannerTitles calls see only what the next login
        // shows.
        app.onlyNewBanners();
        app.logIn(login, kAccount, kPassword);
        QCOMPARE(successes, 1);
        // Both frames read 0.7 inside the success handler, so the reset happens before the success
        // runs.
        QCOMPARE(bordersOnClose, (QList<double>{0.7, 0.7}));
    }

    void transportFailuresShowTheirBanner_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("banner");
        // Each row names how the transport fails, handled by the branch below, and the banner that
        // failure must show.
        QTest::newRow("offline") << u"offline"_s << u"网络连接异常"_s;
        QTest::newRow("timed out") << u"timeout"_s << u"请求超时"_s;
        QTest::newRow("server error") << u"status"_s << u"请求失败：服务器返回状态码 500"_s;
    }

    void transportFailuresShowTheirBanner()
    {
        QFETCH(QString, failure);
        QFETCH(QString, banner);
        App app;
        LoginViewController *login = app.presentLogin();
        // offline sets reachability to none before the tap, timeout holds the login request
        // unanswered, and any other value makes the site reply with status 500.
        if (failure == u"offline"_s)
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        else if (failure == u"timeout"_s)
            app.site.hold(kLoginPath);
        else
            app.site.failWith(kLoginPath, 500);
        login->accountTextField()->setText(kAccount);
        login->passwordTextField()->setText(kPassword);
        App::tap(login->loginButton());
        // A held request ends only through its timeout. Once the site has seen it, 60 s of virtual
        // time is advanced to let the timeout fire.
        if (failure == u"timeout"_s) {
            QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kLoginPath), 1, 5000);
            app.time.advance(60);
        }
        // The wait is 10 s of real time so that every failure path can finish sending.
        QTRY_VERIFY_WITH_TIMEOUT(!login->isSending(), 10000);
        QCOMPARE(app.bannerTitles(), QStringList{banner});
        QVERIFY(!kit::ProgressHUD::current(login->view()));
        QCOMPARE(app.topScreen(), login);
        // The typed password is kept after a failure, so the user can retry without retyping.
        QCOMPARE(login->passwordTextField()->text(), kPassword);
        // Answers any held request so that it does not linger into the next test.
        app.site.releaseHeld();
    }

    // The back button is tried both with nothing in flight and while a held login request waits
    // for its answer.
    void backRunsTheBackHandlerAndNeverTheSuccess_data()
    {
        QTest::addColumn<bool>("loginOnItsWay");
        QTest::newRow("idle") << false;
        QTest::newRow("login on its way") << true;
    }

    void backRunsTheBackHandlerAndNeverTheSuccess()
    {
        QFETCH(bool, loginOnItsWay);
        App app;
        int successes = 0;
        int backs = 0;
        LoginViewController *login = app.presentLogin([&] { ++successes; }, [&] { ++backs; });
        // The back tap comes only after the site has received the held login, so the answer
        // arrives after back was pressed.
        if (loginOnItsWay) {
            app.site.hold(kLoginPath);
            login->accountTextField()->setText(kAccount);
            login->passwordTextField()->setText(kPassword);
            App::tap(login->loginButton());
            QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kLoginPath), 1, 5000);
        }
        // A guarded pointer, so the later check can tell whether the screen still exists when the
        // answer lands.
        const QPointer<LoginViewController> leaving(login);
        App::tap(login->buttonleft());
        QCOMPARE(backs, 1);
        if (loginOnItsWay) {
            // The site answers while the screen is still sliding away (virtual time stands still):
            // the answer never signs the user in nor runs the success.
            app.site.releaseHeld();
            // Gives the dropped answer up to 500 ms of real time to sign the user in by mistake.
            // The wait's own result is ignored.
            QTest::qWaitFor([] { return UserInfo::sharedInfo().didLogin(); }, 500);
            // The screen is still alive here, so the answer reached a live screen and was still
            // ignored.
            QVERIFY(leaving);
            QVERIFY(!UserInfo::sharedInfo().didLogin());
            QCOMPARE(successes, 0);
        }
        app.settle();
        QVERIFY(!app.root->presentedViewController());
        QCOMPARE(backs, 1);
        QCOMPARE(successes, 0);
        QVERIFY(!UserInfo::sharedInfo().didLogin());
        // Backing out saves no account to the defaults.
        QVERIFY(kit::UserDefaults::standard().stringForKey(u"account"_s).isEmpty());
    }

    // Return in the account field moves focus to the password field. Return there sends the login
    // and leaves no field focused.
    void returnKeyMovesOnThenLogsIn()
    {
        App app;
        LoginViewController *login = app.presentLogin();
        login->accountTextField()->setText(kAccount);
        QTest::keyClick(login->accountTextField()->editor(), Qt::Key_Return);
        QVERIFY(login->passwordTextField()->isFirstResponder());
        // keyClicks types through the editor as key input, unlike the setText calls elsewhere.
        QTest::keyClicks(login->passwordTextField()->editor(), kPassword);
        QTest::keyClick(login->passwordTextField()->editor(), Qt::Key_Return);
        QVERIFY(login->isSending());
        QVERIFY(!kit::firstResponder());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().didLogin(), 5000);
        // Waits for the counts request, so it cannot fail into a later test's banners.
        App::waitForCountsData();
    }

    // requireLogin must run the action at once when signed in, and otherwise only after a login
    // made on the screen it presents.
    void gateRunsTheActionAtOnceOrAfterALogin_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void gateRunsTheActionAtOnceOrAfterALogin()
    {
        QFETCH(bool, signedIn);
        App app;
        // Sets the signed-in flag directly, with no session or login request behind it.
        UserInfo::sharedInfo().setDidLogin(signedIn);
        int actions = 0;
        LoginGate::requireLogin(app.root, [&] { ++actions; });
        app.settle();
        if (signedIn) {
            QCOMPARE(actions, 1);
            QVERIFY(!app.root->presentedViewController());
            // Signed in: the action already ran and no login screen was presented, so nothing more
            // is checked.
            return;
        }
        QCOMPARE(actions, 0);
        auto *login = qobject_cast<LoginViewController *>(app.topScreen());
        QVERIFY(login);
        app.logIn(login);
        QCOMPARE(actions, 1);
        QVERIFY(!app.root->presentedViewController());
    }

    void pushedScreenContinuesAtOnce()
    {
        App app;
        // A presented stack with a plain root, so the login can be pushed onto it instead of being
        // presented in its own wrapper.
        auto *nav = new kit::NavigationController(new kit::ViewController);
        app.root->presentViewController(nav, false);
        app.settle();
        // Built from the storyboard scene, as LoginGate's screens are, but pushed by the test.
        auto *login = kit::Storyboard::main().instantiateAs<LoginViewController>(scenes::LoginViewController);
        login->setIsPushFromPreviousController(true);
        int successes = 0;
        bool stillShown = false;
        login->setSuccessHandler([&] {
            ++successes;
            // Records whether the presented stack was still up when the success ran; for a pushed
            // screen it must be.
            stillShown = app.root->presentedViewController() != nullptr;
        });
        nav->pushViewController(login, false);
        app.settle();
        app.logIn(login);
        QCOMPARE(successes, 1);
        QVERIFY(stillShown);
        QVERIFY(!app.root->presentedViewController());
    }

    // With FirstLoginGrant::secondKey set beforehand, the first login must remove
    // "change_jifen_for_newApp_2" and send one grant request.
    void firstLoginOfAnInstallAsksForTheGrantOnce()
    {
        App app;
        kit::UserDefaults::standard().setBool(true, FirstLoginGrant::secondKey);
        app.logIn(app.presentLogin());
        QVERIFY(!kit::UserDefaults::standard().hasKey(u"change_jifen_for_newApp_2"_s));
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kGrantPath), 1, 5000);
        const test::SiteRequest grant = app.site.requests(kGrantPath).first();
        // The grant's target carries the udid and app id set in App::setUp and bid 10086, the id
        // of the user who just signed in.
        QCOMPARE(grant.target, u"/mobile/apps/jifen.php?action=buChang&udid=AB-CD&bid=10086&appType=ios&appId=1"_s);
        // A successful grant stores "change_jifen_for_newApp_1" as true. The later logins rely on
        // that flag to ask for nothing.
        QTRY_VERIFY_WITH_TIMEOUT(kit::UserDefaults::standard().boolForKey(u"change_jifen_for_newApp_1"_s), 5000);
        QVERIFY(!FirstLoginGrant::shared().isRequesting());

        // Another login in this run, and one after a restart, ask for nothing.
        app.logIn(app.presentLogin());
        // relaunch keeps files on disk, so the stored flag still stops the grant after a restart.
        app.relaunch();
        app.logIn(app.presentLogin());
        QTest::qWait(100);
        app.settle();
        // Three logins reached the site, but only one grant request.
        QCOMPARE(app.site.requestCount(kLoginPath), 3);
        QCOMPARE(app.site.requestCount(kGrantPath), 1);
    }

    // The grant path answers 500 throughout. The first attempt follows the login, and retries
    // follow 2, 4 and 8 s after each failure, for four attempts in all.
    void grantRetriesAFewTimesThenAsksAgainAtTheNextLogin()
    {
        App app;
        app.site.failWith(kGrantPath, 500);
        LoginViewController *login = app.presentLogin();
        login->accountTextField()->setText(kAccount);
        login->passwordTextField()->setText(kPassword);
        App::tap(login->loginButton());
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kGrantPath), 1, 5000);
        QTest::qWait(50);
        // 1.9 s is just under the first 2 s retry delay. The next 0.1 s reaches it.
        app.time.advance(1.9);
        QTest::qWait(50);
        QCOMPARE(app.site.requestCount(kGrantPath), 1);
        // Pairs of extra seconds and the attempt count they must reach: 1.9 + 0.1 = 2 s gives
        // attempt 2, 4 s more gives attempt 3, and 8 s more gives attempt 4.
        for (const auto &[pause, count] : {std::pair{0.1, 2}, std::pair{4.0, 3}, std::pair{8.0, 4}}) {
            app.time.advance(pause);
            QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kGrantPath), count, 5000);
            QTest::qWait(50);
        }
        // No fifth attempt: the clock moves in steps shorter than a request's timeout, so one sent
        // meanwhile would reach the site before it could time out.
        for (int step = 0; step < 6; ++step) {
            // Six steps of kTimeout - 1 seconds each cover well beyond the last delay, yet no step
            // lets a request time out unseen.
            app.time.advance(FirstLoginGrant::kTimeout - 1);
            QTest::qWait(50);
        }
        QCOMPARE(app.site.requestCount(kGrantPath), 4);
        // Ten more minutes still bring no request, so the retries for this login are spent.
        app.time.advance(600);
        QTest::qWait(100);
        QCOMPARE(app.site.requestCount(kGrantPath), 4);
        QVERIFY(!FirstLoginGrant::shared().isRequesting());
        // The flag stays false, and that leaves the grant to be asked for again at the next login.
        QVERIFY(!kit::UserDefaults::standard().boolForKey(u"change_jifen_for_newApp_1"_s));
        // The login screen had closed: the failures showed nothing.
        QVERIFY(app.bannerTitles().isEmpty());

        app.site.clearOverrides();
        app.logIn(app.presentLogin());
        // The next login's grant is the fifth request, and it succeeds once the 500 override is
        // cleared.
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kGrantPath), 5, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(kit::UserDefaults::standard().boolForKey(u"change_jifen_for_newApp_1"_s), 5000);
    }

    // A QQ login ends with the page reporting success, with or without the site's session cookies
    // in the store.
    void qqLoginOpensTheSitePageAndClosesEverythingOnSuccess_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::newRow("session cookies came") << true;
        QTest::newRow("no session cookies") << false;
    }

    void qqLoginOpensTheSitePageAndClosesEverythingOnSuccess()
    {
        QFETCH(bool, withSession);
        App app;
        int successes = 0;
        LoginViewController *login = app.presentLogin([&] { ++successes; });
        // The QQ button pushes the web page onto the login's own stack. Here it is the fixture's
        // FakeWebPage registered under the home page scene.
        App::tap(login->qqLoginButton());
        app.settle();
        auto *page = dynamic_cast<FakeWebPage *>(app.topScreen());
        QVERIFY(page);
        const QString mobile = mobileHost();
        // The return address is one query value: the page's address holds a single "?".
        const QString address = page->arguments.urlString;
        QVERIFY(address.startsWith(mobile + u"/login.php?action=todirect&refURL="_s));
        QCOMPARE(address.count(u'?'), 1);
        // Decoded, refURL is the mobile host's qqstatus address, to which the site returns after
        // the login.
        QCOMPARE(QUrlQuery(QUrl(address)).queryItemValue(u"refURL"_s, QUrl::FullyDecoded),
                 mobile + u"/mobile/login.php?action=qqstatus"_s);
        QCOMPARE(page->arguments.title, u"QQ登录"_s);
        QVERIFY(!page->arguments.isPresent);
        // The login handed the page a success handler. reportQQLogin runs it and then pops the
        // page.
        QVERIFY(page->hasQqLoginSuccessHandler());

        // Cookies b, at and n on the mobile host stand for a session. b is the user id, and n is
        // the percent-encoded nickname checked below.
        if (withSession) {
            auto &store = kit::CookieStore::shared();
            store.setCookie(sessionCookie("b", "10086"));
            store.setCookie(sessionCookie("at", "qqtoken"));
            store.setCookie(sessionCookie("n", "%E5%B0%8F%E6%98%8E"));
        }
        page->reportQQLogin();
        app.settle();
        // Without the cookies the page still pops, but nobody is signed in and the login stays on
        // top.
        QCOMPARE(UserInfo::sharedInfo().didLogin(), withSession);
        QCOMPARE(successes, withSession ? 1 : 0);
        QCOMPARE(app.root->presentedViewController() == nullptr, withSession);
        if (withSession) {
            App::waitForCountsData();
            QCOMPARE(UserInfo::sharedInfo().nickName(), u"小明"_s);
            // A web login stores no credentials and asks for no grant.
            QVERIFY(UserInfo::sharedInfo().account().isEmpty());
            // Gives any grant request 100 ms of real time to show up before counting none.
            QTest::qWait(100);
            QCOMPARE(app.site.requestCount(kGrantPath), 0);
        } else {
            QCOMPARE(app.topScreen(), login);
        }
    }

    // The forgotten-password button opens its page on the main web host, not the mobile host.
    void forgottenPasswordOpensTheRecoveryPage()
    {
        App app;
        LoginViewController *login = app.presentLogin();
        App::tap(login->forgetPasswordButton());
        app.settle();
        auto *page = dynamic_cast<FakeWebPage *>(app.topScreen());
        QVERIFY(page);
        // The recovery address carries a fixed kavelMobile=android query, whatever the build.
        QCOMPARE(page->arguments.urlString, mainWebHost() + u"/getpass.php?kavelMobile=android"_s);
        QCOMPARE(page->arguments.title, u"找回密码"_s);
    }

    // One screen object, owned by holder so it outlives each dismissal, is presented three times
    // in fresh wrappers.
    void keptScreenShowsFreshFieldsOnEveryPresentation()
    {
        App app;
        kit::UserDefaults::standard().setObject(kAccount, u"account"_s);
        QObject holder;
        auto *login = new LoginViewController(&holder);
        int successes = 0;
        login->setSuccessHandler([&] { ++successes; });
        const auto present = [&] {
            // Each presentation wraps the same screen in a new navigation stack, presented
            // animated over the root.
            app.root->presentViewController(new kit::NavigationController(login), true);
            app.settle();
        };
        present();
        login->accountTextField()->setText(u"someone@kavel.test"_s);
        login->passwordTextField()->setText(u"typed"_s);
        // Backing out with typed text must leave nothing behind for the next presentation.
        App::tap(login->buttonleft());
        app.settle();
        QVERIFY(!app.root->presentedViewController());

        present();
        // Shown again, the account field goes back to the stored account and the typed password is
        // gone.
        QCOMPARE(login->accountTextField()->text(), kAccount);
        QVERIFY(login->passwordTextField()->text().isEmpty());
        app.logIn(login);
        QCOMPARE(successes, 1);

        // Kept handlers run again for the next login.
        present();
        // Even after a successful login, the password field is empty on the next showing.
        QVERIFY(login->passwordTextField()->text().isEmpty());
        app.logIn(login);
        // The handler set once before the first presentation runs for the second login too.
        QCOMPARE(successes, 2);
    }
};

KAVEL_TEST(LoginTest)
#include "tst_login.moc"
