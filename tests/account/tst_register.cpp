/*
 * Drives the register screen in two ways: its static rule helpers are called directly with tabled
 * data, and a live App presents the login screen, taps through to registration and talks to a test
 * site. Registering ties the screen tests together: it holds pointers to both screens and counts
 * login successes. Each screen test builds its own App, so site requests, banners and virtual time
 * start fresh. Requests to the registration path are counted before and after an action to tell
 * the e-mail check apart from the signup.
 */
#include "AccountFixture.h"

#include "kit/overlays/ProgressHUD.h"
#include "kit/text/TextField.h"

#include <QJsonDocument>
#include <QLineEdit>

using namespace accounttest;

namespace {

// Fixed inputs shared by several rows; against kAccount, which the site already knows, kNewEmail
// gives the free case and kAccount the taken one.
const QString kNewEmail = u"xiaoyan@kavel.test"_s;
const QString kNewPassword = u"huoyan2014"_s;

// The register screen pushed from a login screen the gate presented.
struct Registering {
    App &app;
    // Bumped by the login screen's success callback; signupReplies expects exactly 1 after a
    // created account.
    int successes = 0;
    // QPointer, so a test can see a screen being destroyed;
    // theDelayedLoginIsSkippedWhenTheScreenIsGone checks that screen turns null after the back
    // tap.
    QPointer<LoginViewController> login;
    QPointer<RegisterViewController> screen;

    // Presents the login screen, taps its register button and settles so the push finishes before
    // topScreen is read; if the top screen is not a RegisterViewController the cast leaves screen
    // null, which pushedWithItsLook checks.
    explicit Registering(App &app) : app(app)
    {
        login = app.presentLogin([this] { ++successes; });
        App::tap(login->registerButton());
        app.settle();
        screen = qobject_cast<RegisterViewController *>(app.topScreen());
    }

    // Sets the three fields without moving focus; aTakenAddressBlocksTheSignupUntilALaterCheck
    // shows that no request to the site follows, so tests that want the e-mail check call
    // checkEmail instead.
    void fill(const QString &email, const QString &password, const QString &nickName)
    {
        screen->emailTextField()->setText(email);
        screen->passwdTextField()->setText(password);
        screen->nickNameTextField()->setText(nickName);
    }

    // Leaves the e-mail field and waits for the site's verdict.
    void checkEmail(const QString &email)
    {
        // The count is taken first so the wait below looks for exactly one new request, whatever
        // earlier checks already sent.
        const int before = app.site.requestCount(kRegistrationPath);
        screen->emailTextField()->becomeFirstResponder();
        screen->emailTextField()->setText(email);
        // Moving the focus off the e-mail field is what sends the verifyEmail request.
        screen->passwdTextField()->becomeFirstResponder();
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kRegistrationPath), before + 1, 5000);
        // The site having counted the request does not mean the reply was handled; the short wait
        // and settle let the verdict, banner and border land before the caller reads them.
        QTest::qWait(100);
        app.settle(0.1);
    }
};

// Parses the JSON carried in the metadata query value; if it is missing or not JSON the document
// is null and the map comes back empty.
QVariantMap metadataOf(const test::SiteRequest &request)
{
    return QJsonDocument::fromJson(request.queryValue(u"metadata"_s).toUtf8()).toVariant().toMap();
}

} // namespace

// Qt Test runs each private slot as a case; every _data slot feeds its rows to the slot of the
// same name without the suffix.
class RegisterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nickName");
        QTest::addColumn<QString>("passwordProblem");
        QTest::addColumn<QString>("nickNameProblem");
        // Lengths count QString characters, so each Chinese character counts as one: six pass as a
        // password and eight as a nickname, while five and nine fail, the same limits as the ASCII
        // rows.
        QTest::newRow("empty") << QString() << QString() << u"密码不能为空"_s << u"昵称不能为空"_s;
        QTest::newRow("5 and 9") << u"12345"_s << u"abcdefghi"_s << u"密码至少为6位"_s << u"昵称长度不能超过8个字符"_s;
        QTest::newRow("6 and 8") << u"123456"_s << u"abcdefgh"_s << QString() << QString();
        // passwordProblem raises nothing at 32 characters, and the nickname may contain symbols
        // such as &.
        QTest::newRow("32 characters") << QString(32, u'x') << u"A&B"_s << QString() << QString();
        QTest::newRow("8 Chinese characters") << u"密码密码密码"_s << u"星火解说小鱼解说"_s << QString() << QString();
        QTest::newRow("9 Chinese characters") << u"密码密码密"_s << u"星火解说小鱼解说员"_s << u"密码至少为6位"_s
                                              << u"昵称长度不能超过8个字符"_s;
        // Both values sit right at the limits: the password is 6 characters and the nickname 8.
        QTest::newRow("mixed") << u"ab密码12"_s << u"小鱼fish·1"_s << QString() << QString();
    }

    void fieldRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, nickName);
        QFETCH(QString, passwordProblem);
        QFETCH(QString, nickNameProblem);
        // Both helpers are static, so the rules are checked without building a screen; a null
        // QString stands for no problem.
        QCOMPARE(RegisterViewController::passwordProblem(password), passwordProblem);
        QCOMPARE(RegisterViewController::nickNameProblem(nickName), nickNameProblem);
    }

    void signupChecksInOrder_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nickName");
        QTest::addColumn<QString>("verifyEmailResult");
        QTest::addColumn<QString>("banner");
        // Each row adds the next missing piece, which shows the order registerProblem checks in:
        // e-mail, empty password, short password, empty nickname, long nickname, then the stored
        // verifyEmailResult.
        QTest::newRow("all empty") << QString() << QString() << QString() << QString() << u"邮箱不能为空"_s;
        QTest::newRow("no password") << kNewEmail << QString() << QString() << QString() << u"密码不能为空"_s;
        QTest::newRow("short password") << kNewEmail << u"12345"_s << QString() << QString() << u"密码至少为6位"_s;
        QTest::newRow("no nickname") << kNewEmail << kNewPassword << QString() << QString() << u"昵称不能为空"_s;
        // This row also carries a taken-address verdict, yet the nickname message wins, so the
        // field rules are checked before the e-mail verdict.
        QTest::newRow("long nickname") << kNewEmail << kNewPassword << u"小炎小炎小炎小炎小"_s << u"邮箱已经注册"_s
                                       << u"昵称长度不能超过8个字符"_s;
        QTest::newRow("address taken") << kNewEmail << kNewPassword << u"小炎"_s << u"邮箱已经注册"_s
                                       << u"邮箱已经注册"_s;
        QTest::newRow("all good") << kNewEmail << kNewPassword << u"小炎"_s << QString() << QString();
    }

    void signupChecksInOrder()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, nickName);
        QFETCH(QString, verifyEmailResult);
        QFETCH(QString, banner);
        QCOMPARE(RegisterViewController::registerProblem(email, password, nickName, verifyEmailResult), banner);
    }

    void pushedWithItsLook()
    {
        App app;
        Registering registering(app);
        RegisterViewController *screen = registering.screen;
        QVERIFY(screen);
        // Two controllers sit on the wrapper: the login screen and the pushed register screen on
        // top of it.
        QCOMPARE(app.wrapper()->viewControllers().size(), 2);
        QCOMPARE(screen->label()->text(), u"Kavel注册"_s);
        QVERIFY(screen->emailTextField()->isFirstResponder());
        QVERIFY(screen->passwdTextField()->isSecureTextEntry());
        // The tags find the same frames that frameView returns; the other tests show 1000, 1001
        // and 1002 as the frames whose borders the e-mail, password and nickname checks change.
        for (int tag : {1000, 1001, 1002})
            QCOMPARE(kit::viewWithTag(screen->view(), tag), screen->frameView(tag));
        // Opening the screen logs a beginPage call to the analytics service with the screen's page
        // name.
        QCOMPARE(kit::ServiceLog::shared().last(u"analytics"_s, u"beginPage"_s).args.value(u"page"_s).toString(),
                 u"原生注册界面"_s);
        registering.fill(kNewEmail, kNewPassword, u"小炎"_s);
        app.settle(0.1);
        // Writes a snapshot next to the test binary; only the write's success is checked, not its
        // pixels.
        QVERIFY(app.window.snapshot(QCoreApplication::applicationDirPath() + u"/register.png"_s));

        // The left bar button pops back to the login screen, whose title label must be visible
        // again.
        App::tap(screen->buttonleft());
        app.settle();
        QCOMPARE(app.topScreen(), registering.login.data());
        QCOMPARE(registering.login->label()->text(), u"登录"_s);
        QVERIFY(registering.login->label()->isVisible());
    }

    void passwordFieldTakesAtMost32Characters()
    {
        App app;
        Registering registering(app);
        kit::TextField *field = registering.screen->passwdTextField();
        field->becomeFirstResponder();
        // Typing 33 characters leaves 32: the last key is refused.
        QTest::keyClicks(field->editor(), QString(33, u'a'));
        QCOMPARE(field->text(), QString(32, u'a'));
        // A paste that would go past 32 is refused whole.
        field->setText(QString(30, u'b'));
        auto *edit = qobject_cast<QLineEdit *>(field->editor());
        // Moves the cursor to the end without selecting, so the typed c is appended: 30 + 1 = 31
        // characters.
        edit->end(false);
        QTest::keyClicks(edit, u"c"_s);
        QCOMPARE(field->text().size(), 31);
        // Adding two characters to 31 is refused when the middle argument is 0 and accepted when
        // it is 1, which fits a replaced length: 31 + 2 = 33 is over the cap, 31 − 1 + 2 = 32 is
        // not.
        QVERIFY(!RegisterViewController::acceptsPasswordEdit(QString(31, u'b'), 0, u"cd"_s));
        QVERIFY(RegisterViewController::acceptsPasswordEdit(QString(31, u'b'), 1, u"cd"_s));
    }

    void leavingAFieldChecksIt()
    {
        App app;
        Registering registering(app);
        RegisterViewController *screen = registering.screen;
        // Focus changes drive the checks: leaving the password field with five characters raises
        // the short-password banner and gives frame 1001 a red border of width 1.0.
        screen->passwdTextField()->becomeFirstResponder();
        screen->passwdTextField()->setText(u"12345"_s);
        screen->nickNameTextField()->becomeFirstResponder();
        QCOMPARE(app.bannerTitles(), QStringList{u"密码至少为6位"_s});
        QCOMPARE(screen->frameView(1001)->borderWidth(), 1.0);
        QCOMPARE(screen->frameView(1001)->borderColor(), QColor(255, 0, 0));
        screen->nickNameTextField()->setText(u"星火解说小鱼解说员"_s);
        // Leaving the nickname field with nine characters adds the too-long banner and marks frame
        // 1002 the same way.
        screen->passwdTextField()->becomeFirstResponder();
        QCOMPARE(app.bannerTitles().last(), u"昵称长度不能超过8个字符"_s);
        QCOMPARE(screen->frameView(1002)->borderWidth(), 1.0);
        // Editing a field again puts its frame back to normal.
        QCOMPARE(screen->frameView(1001)->borderWidth(), 0.7);
    }

    void emailCheckVerdicts_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("cannedReply");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("free") << kNewEmail << QByteArray() << QString();
        QTest::newRow("taken") << kAccount << QByteArray() << u"邮箱已经注册"_s;
        QTest::newRow("not an address") << u"xiaoyan.kavel.test"_s << QByteArray() << u"邮箱格式不正确"_s;
        // A canned reply whose code the screen does not recognise gets the same format verdict as
        // the malformed-address row.
        QTest::newRow("any other code") << kNewEmail << R"({"code":-9})"_ba << u"邮箱格式不正确"_s;
    }

    void emailCheckVerdicts()
    {
        QFETCH(QString, email);
        QFETCH(QByteArray, cannedReply);
        QFETCH(QString, verdict);
        App app;
        // With no canned reply the test site answers by itself, and that is what tells kAccount
        // (taken) from kNewEmail (free).
        if (!cannedReply.isEmpty())
            app.site.respond(kRegistrationPath, cannedReply, "text/html");
        Registering registering(app);
        registering.checkEmail(email);

        // The check goes out as a verifyEmail action whose JSON metadata carries the address, type
        // 10 and a key from mixStrHashWithBid over the address and "10"; the test rebuilds the key
        // the same way instead of hard-coding it.
        const test::SiteRequest sent = app.site.requests(kRegistrationPath).last();
        QCOMPARE(sent.queryValue(u"action"_s), u"verifyEmail"_s);
        const QVariantMap metadata = metadataOf(sent);
        QCOMPARE(metadata.value(u"login"_s).toString(), email);
        QCOMPARE(metadata.value(u"type"_s).toInt(), 10);
        QCOMPARE(metadata.value(u"key"_s).toString(), UserInfo::sharedInfo().mixStrHashWithBid(email, u"10"_s));

        // A null verdict means the address is free: no banner, and the frame keeps its normal 0.7
        // border; any other verdict shows once as a banner and sets the border to 1.0.
        QCOMPARE(registering.screen->verifyEmailResult(), verdict);
        QCOMPARE(app.bannerTitles(), verdict.isNull() ? QStringList() : QStringList{verdict});
        QCOMPARE(registering.screen->frameView(1000)->borderWidth(), verdict.isNull() ? 0.7 : 1.0);
    }

    void aTakenAddressBlocksTheSignupUntilALaterCheck_data()
    {
        QTest::addColumn<QString>("laterCheck");
        QTest::newRow("answers 1") << u"free"_s;
        QTest::newRow("fails on the network") << u"offline"_s;
    }

    void aTakenAddressBlocksTheSignupUntilALaterCheck()
    {
        QFETCH(QString, laterCheck);
        App app;
        Registering registering(app);
        // The first check against kAccount stores the taken verdict on the screen.
        registering.checkEmail(kAccount);
        registering.fill(kAccount, kNewPassword, u"小炎"_s);
        // Banners already shown are dropped here, so the comparison below sees only the banner
        // from the register tap.
        app.onlyNewBanners();
        App::tap(registering.screen->registerButton());
        QCOMPARE(app.bannerTitles(), QStringList{u"邮箱已经注册"_s});
        // Still one request: the stored verdict blocks the signup on the screen without contacting
        // the site.
        QCOMPARE(app.site.requests(kRegistrationPath).size(), 1);

        app.onlyNewBanners();
        if (laterCheck == u"offline"_s) {
            // With the network marked unreachable the new check fails, yet it still clears the
            // stored verdict, as the wait below confirms.
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
            registering.screen->emailTextField()->becomeFirstResponder();
            registering.screen->emailTextField()->setText(kNewEmail);
            registering.screen->passwdTextField()->becomeFirstResponder();
            QTRY_VERIFY_WITH_TIMEOUT(registering.screen->verifyEmailResult().isNull(), 5000);
            // The shared service's banner, then the screen's own.
            QCOMPARE(app.bannerTitles(), (QStringList{u"网络连接异常"_s, u"网络连接异常"_s}));
            // Reachability goes back to WiFi so the signup tap below can reach the site.
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        } else {
            registering.checkEmail(kNewEmail);
            QVERIFY(registering.screen->verifyEmailResult().isNull());
        }
        // On both branches the verdict is now null, so the tap sends a signup action.
        App::tap(registering.screen->registerButton());
        QTRY_VERIFY_WITH_TIMEOUT(app.site.requests(kRegistrationPath).last().queryValue(u"action"_s) == u"signup"_s,
                                 5000);
    }

    void signupValuesTravelWhole()
    {
        // Characters that are special in a query (+, &, =, # and @) are percent-encoded inside the
        // metadata JSON, and its keys come out sorted: key, login, type.
        QCOMPARE(RegisterViewController::verifyEmailURL(u"http://h"_s, u"a+b&c=d#e@x.cn"_s, u"KEY"_s),
                 u"http://h/api/mobile.php?action=verifyEmail&metadata="
                 "%7B%22key%22%3A%22KEY%22%2C%22login%22%3A%22a%2Bb%26c%3Dd%23e%40x.cn%22%2C%22type%22%3A10%7D"_s);
        // The signup request repeats login, password, nickname, type and key as separate query
        // fields after the metadata; the space in the nickname becomes %20 and the Chinese
        // characters become their UTF-8 bytes, and the password argument is passed through as
        // given.
        const auto request = RegisterViewController::signupRequest(u"http://h"_s, u"a+b&c=d#e@x.cn"_s,
                                                                   u"e5e86212b9af265ceaa0d65f329d0f32"_s,
                                                                   u"A&B 小明"_s, u"KEY"_s);
        QCOMPARE(kit::http::Client::requestUrl(request)->toString(QUrl::FullyEncoded),
                 u"http://h/api/mobile.php?action=signup&metadata="
                 "%7B%22key%22%3A%22KEY%22%2C%22login%22%3A%22a%2Bb%26c%3Dd%23e%40x.cn%22%2C%22nickname%22%3A%22A%26B%20"
                 "%E5%B0%8F%E6%98%8E%22%2C%22password%22%3A%22e5e86212b9af265ceaa0d65f329d0f32%22%2C%22type%22%3A10%7D"
                 "&login=a%2Bb%26c%3Dd%23e%40x.cn&password=e5e86212b9af265ceaa0d65f329d0f32"
                 "&nickname=A%26B%20%E5%B0%8F%E6%98%8E&type=10&key=KEY"_s);
        // The request also accepts text/html, the content type the canned replies in these tests
        // use.
        QVERIFY(request.acceptableContentTypes.contains(u"text/html"_s));
    }

    void signupReplies_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("failure"); // "", "offline", "status", or a canned reply
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << kNewEmail << QString() << u"注册成功"_s << true;
        QTest::newRow("address exists") << kAccount << QString() << u"邮箱已经存在"_s << false;
        // A reply with a code other than success shows the server's msg as the banner, and a reply
        // with no code shows its msg as well.
        QTest::newRow("other code") << kNewEmail << uR"({"code":6010,"msg":"注册太频繁"})"_s << u"注册太频繁"_s << false;
        QTest::newRow("no code") << kNewEmail << uR"({"msg":"稍后再试"})"_s << u"稍后再试"_s << false;
        QTest::newRow("offline") << kNewEmail << u"offline"_s << u"网络连接异常"_s << false;
        // An HTTP 500 gives the generic failed-request banner, not any text from the body.
        QTest::newRow("server error") << kNewEmail << u"status"_s << u"注册请求失败"_s << false;
    }

    void signupReplies()
    {
        QFETCH(QString, email);
        QFETCH(QString, failure);
        QFETCH(QString, banner);
        QFETCH(bool, created);
        App app;
        Registering registering(app);
        registering.fill(email, kNewPassword, u"A&B"_s);
        // At most one kind of failure is set up before the tap; an empty column leaves the site to
        // answer normally.
        if (failure == u"offline"_s)
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        else if (failure == u"status"_s)
            app.site.failWith(kRegistrationPath, 500);
        else if (!failure.isEmpty())
            app.site.respond(kRegistrationPath, failure.toUtf8(), "text/html");
        RegisterViewController *screen = registering.screen;
        App::tap(screen->registerButton());
        // The HUD going away marks the reply as handled.
        QTRY_VERIFY_WITH_TIMEOUT(!kit::ProgressHUD::current(app.wrapper()->view()), 5000);
        QCOMPARE(app.bannerTitles().value(0), banner);
        // Only a created account shows a Success banner; every failure row expects Error.
        QCOMPARE(kit::Banner::shownRecords().first().type,
                 created ? kit::Banner::Type::Success : kit::Banner::Type::Error);

        if (failure.isEmpty()) {
            // For a real signup the metadata carries the nickname as typed and a fixed password
            // string instead of kNewPassword, and the plain password appears nowhere in the
            // request target.
            const test::SiteRequest sent = app.site.requests(kRegistrationPath).last();
            QCOMPARE(sent.queryValue(u"action"_s), u"signup"_s);
            const QVariantMap metadata = metadataOf(sent);
            QCOMPARE(metadata.value(u"nickname"_s).toString(), u"A&B"_s);
            QCOMPARE(metadata.value(u"password"_s).toString(), u"693051697b4df88a88e60a14f1225aeb"_s);
            QCOMPARE(sent.queryValue(u"nickname"_s), u"A&B"_s);
            QVERIFY(!sent.target.contains(kNewPassword));
        }
        // What follows the reply waits one second of virtual time: at 0.9 s the screen is still on
        // top, and only after the last 0.1 s does anything change.
        app.time.advance(0.9);
        QCOMPARE(app.topScreen(), screen);
        app.time.advance(0.1);
        app.settle();
        // Failures leave the user on the register screen even after the second has passed.
        if (!created) {
            QCOMPARE(app.topScreen(), screen);
            return;
        }
        // Back on the login screen, filled in and logged in without another tap.
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().didLogin(), 5000);
        App::waitForCountsData();
        app.settle();
        // The login screen's success callback ran once, and nothing is left presented on the root,
        // so the whole login flow was dismissed.
        QCOMPARE(registering.successes, 1);
        QVERIFY(!app.root->presentedViewController());
        QCOMPARE(UserInfo::sharedInfo().account(), kNewEmail);
        QCOMPARE(UserInfo::sharedInfo().nickName(), u"A&B"_s);
        QCOMPARE(UserInfo::sharedInfo().bid(), u"50001"_s);
    }

    void signupHoldsTheWholeWrapperUntilItsReply()
    {
        App app;
        Registering registering(app);
        registering.fill(kNewEmail, kNewPassword, u"小炎"_s);
        // The site keeps this request unanswered, so the HUD stays up while the test pokes at the
        // screen.
        app.site.hold(kRegistrationPath);
        App::tap(registering.screen->registerButton());
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kRegistrationPath), 1, 5000);
        // The HUD sits on the wrapper's view and not on the screen's, which is why it covers the
        // navigation bar as well.
        QCOMPARE(kit::ProgressHUD::current(app.wrapper()->view())->labelText(), u"加载中"_s);
        // The HUD covers the bar too: the back button cannot leave mid-signup.
        App::tap(registering.screen->buttonleft());
        app.settle();
        QCOMPARE(app.topScreen(), registering.screen.data());
        // Releasing the held reply lets the HUD go away; the test stops there without checking the
        // result.
        app.site.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!kit::ProgressHUD::current(app.wrapper()->view()), 5000);
    }

    void theDelayedLoginIsSkippedWhenTheScreenIsGone()
    {
        App app;
        Registering registering(app);
        registering.fill(kNewEmail, kNewPassword, u"小炎"_s);
        App::tap(registering.screen->registerButton());
        QTRY_VERIFY_WITH_TIMEOUT(!kit::ProgressHUD::current(app.wrapper()->view()), 5000);
        QCOMPARE(app.bannerTitles(), QStringList{u"注册成功"_s});
        // Half of the one-second wait passes before the back tap, so the screen is popped before
        // the delayed login would run.
        app.time.advance(0.5);
        App::tap(registering.screen->buttonleft());
        // Settling for 2 s carries virtual time well past the one-second mark; by then the screen
        // has been destroyed and its QPointer is null.
        app.settle(2);
        QVERIFY(!registering.screen);
        QCOMPARE(app.topScreen(), registering.login.data());
        // The login screen was never filled in and no request went to the login path, so the
        // skipped step leaves the user signed out.
        QVERIFY(registering.login->accountTextField()->text().isEmpty());
        QTest::qWait(100);
        QCOMPARE(app.site.requestCount(kLoginPath), 0);
        QVERIFY(!UserInfo::sharedInfo().didLogin());
    }

    void returnKeysWalkTheFieldsThenRegister()
    {
        App app;
        Registering registering(app);
        RegisterViewController *screen = registering.screen;
        QTest::keyClicks(screen->emailTextField()->editor(), kNewEmail);
        // Return on the e-mail field moves the focus to the password field, and Return there moves
        // it to the nickname field.
        QTest::keyClick(screen->emailTextField()->editor(), Qt::Key_Return);
        QVERIFY(screen->passwdTextField()->isFirstResponder());
        QTest::keyClicks(screen->passwdTextField()->editor(), kNewPassword);
        QTest::keyClick(screen->passwdTextField()->editor(), Qt::Key_Return);
        QVERIFY(screen->nickNameTextField()->isFirstResponder());
        QTest::keyClicks(screen->nickNameTextField()->editor(), u"Yan"_s);
        // Wait for the e-mail check, so that the signup is what comes next.
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kRegistrationPath), 1, 5000);
        QTest::qWait(100);
        // Return on the last field acts as the register tap, so the second request is the signup.
        QTest::keyClick(screen->nickNameTextField()->editor(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kRegistrationPath), 2, 5000);
        QCOMPARE(app.site.requests(kRegistrationPath).last().queryValue(u"action"_s), u"signup"_s);
        // The nickname field takes the keyboard back.
        QTRY_VERIFY_WITH_TIMEOUT(screen->nickNameTextField()->isFirstResponder(), 5000);
    }

    void agreementOpensInTheWebPage()
    {
        App app;
        Registering registering(app);
        App::tap(registering.screen->protocolButton());
        app.settle();
        // The agreement opens as a FakeWebPage that is pushed, not presented, with the main web
        // host's agreement path and its title.
        auto *page = dynamic_cast<FakeWebPage *>(app.topScreen());
        QVERIFY(page);
        QCOMPARE(page->arguments.urlString, mainWebHost() + u"/about/srv.html"_s);
        QCOMPARE(page->arguments.title, u"Kavel原创服务协议"_s);
        QVERIFY(!page->arguments.isPresent);
    }
};

// RegisterTest is a Q_OBJECT class defined in this .cpp, so the moc include that follows is needed
// for its meta-object code.
KAVEL_TEST(RegisterTest)
#include "tst_register.moc"
