/*
 * Tests UserInfo's login flow against the in-process sample site: a first login, rejected and
 * failing replies, logout, relaunches with and without surviving cookies, cookie updates from
 * other threads, and the counts-data throttle. Each test builds a Launch, which owns a fresh
 * context and data directory plus the site, and points the settings' hosts at the site. relaunch()
 * restarts the context over the same directory to act as an app restart. login() records which
 * callback ran in a LoginOutcome, and drain() lets earlier traffic finish before a test asserts
 * that something did not happen.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "user/UserInfo.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/store/Keychain.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "kit/overlays/Banner.h"
#include "net/MD5Hash.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString kAccount = u"xiaoming@kavel.test"_s;
const QString kPassword = u"kavel2014"_s;
// The exact path used both for overrides and for filtering recorded requests.
const QString kLoginPath = u"/login.php"_s;

// Builds the path from the bundle's short version so it matches what the app requests; with bid
// 10086 and version v it gives /mobile/apps/home_action-numdata_bid-10086_appver-iv.html.
QString countsPath(const QString &bid)
{
    const QString version = kit::stringValue(kit::Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s));
    return u"/mobile/apps/home_action-numdata_bid-%1_appver-i%2.html"_s.arg(bid, version);
}

QString keychainService()
{
    return kit::Settings::instance().string(u"keychainService"_s);
}

// Because Launch points every host at the site, these are the cookies the store would send to the
// site's root. Cookies that share a name on different paths collapse to the last one.
QMap<QString, QString> mobileCookies()
{
    QMap<QString, QString> cookies;
    const QUrl root(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/"_s);
    for (const QNetworkCookie &cookie : kit::CookieStore::shared().cookiesForUrl(root))
        cookies.insert(QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()));
    return cookies;
}

// A data directory, the sample site, and the app's stores and record as at a fresh launch.
struct Launch {
    // Declared before site, so the context exists before the site is used and is destroyed after
    // the site has stopped.
    test::FreshStart fresh;
    test::TestSite site;

    Launch() { setUp(); }
    // What a restart keeps: files on disk, persistent cookies. Not the record, not session cookies.
    void relaunch()
    {
        // restart() drops everything set up in the old context, so reachability and hosts are set
        // up again.
        fresh.restart();
        setUp();
    }
    void setUp()
    {
        // Pins reachability instead of leaving it to the machine's real network state.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        kit::Settings::instance().pointHostsAt(site.baseUrl());
    }
    // A request that completes after everything the app sent before it.
    void drain()
    {
        bool done = false;
        // Either outcome ends the wait, so it does not matter whether the site has a route for
        // /drain.
        kit::http::Client::shared().send(kit::http::Request::get(site.url(u"/drain"_s), kit::http::ReplyKind::Raw),
                                         nullptr, [&](const auto &) { done = true; },
                                         [&](const auto &, const auto &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    }
};

struct LoginOutcome {
    // Counts both callbacks, so a reply that reached both, or one twice, would show as 2 and
    // login()'s wait for exactly 1 would fail.
    int calls = 0;
    bool failed = false;
    QVariant reply;
    kit::http::Error error;
    bool countsDone = false;
    bool countsOnMainThread = false;
};

// Captures out by reference, so out must outlive the request. The counts callback may fire after
// this returns; tests wait for it separately through countsDone.
void login(const QString &account, const QString &password, LoginOutcome &out)
{
    UserInfo::sharedInfo().loginRequestWithAccount(
        account, password,
        [&out](const QVariant &reply) {
            ++out.calls;
            out.reply = reply;
        },
        [&out](const kit::http::Error &error) {
            ++out.calls;
            out.failed = true;
            out.error = error;
        },
        [&out] {
            out.countsDone = true;
            out.countsOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
}

// The sample site's login reply for the first user, as the record keeps it.
QVariantMap loginReply()
{
    const QByteArray reply(R"({"code": 0, "msg": "登录成功", "data": {"bid": "10086", "nickname": "小明+战队"}})");
    // Parsed the same way the record stores it, so QCOMPARE against userData compares the maps key
    // by key.
    return QJsonDocument::fromJson(reply).toVariant().toMap();
}

// A successful login whose counts data are in.
bool signIn()
{
    // Returns false when the counts callback has not run within five seconds; callers wrap the
    // call in QVERIFY.
    LoginOutcome out;
    login(kAccount, kPassword, out);
    return QTest::qWaitFor([&out] { return out.countsDone; }, 5000);
}

} // namespace

class UserInfoLoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginFillsTheRecordFromTheSessionCookies()
    {
        Launch app;
        LoginOutcome out;
        login(kAccount, kPassword, out);
        QVERIFY(!out.failed);
        QCOMPARE(kit::intValue(kit::valueAt(out.reply, u"code"_s)), 0);

        const auto cookies = mobileCookies();
        // The session cookies the site sets on a successful login; the record's token and token
        // time come from at and t.
        for (const QString &name : {u"at"_s, u"t"_s, u"f"_s, u"b"_s, u"n"_s, u"wvp"_s})
            QVERIFY2(cookies.contains(name), qPrintable(name));

        const UserInfo &info = UserInfo::sharedInfo();
        QVERIFY(info.didLogin());
        QCOMPARE(info.bid(), u"10086"_s);
        QCOMPARE(info.token(), cookies.value(u"at"_s));
        QCOMPARE(info.tokenTime(), cookies.value(u"t"_s));
        QCOMPARE(info.flower(), u"25"_s);
        QCOMPARE(info.nickName(), u"小明+战队"_s);
        QCOMPARE(info.vipLevel(), u"3"_s);
        QCOMPARE(info.account(), kAccount);
        QCOMPARE(info.passwordMD5(), MD5Hash(kPassword));

        // The password travels and is kept only as its digest.
        const auto sent = app.site.requests(kLoginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().formValue(u"password"_s), MD5Hash(kPassword));
        QCOMPARE(sent.first().formValue(u"comouterTime"_s), u"1"_s);
        // Checks the raw body as well as the parsed form, so the plain password is not carried in
        // any other field.
        QVERIFY(!sent.first().body.contains(kPassword.toUtf8()));
        QCOMPARE(kit::UserDefaults::standard().stringForKey(u"account"_s), kAccount);
        QCOMPARE(kit::Keychain::password(keychainService(), kAccount), std::optional<QString>(MD5Hash(kPassword)));

        const auto event = kit::ServiceLog::shared().last(u"analytics"_s, u"event"_s);
        QCOMPARE(event.args.value(u"eventId"_s).toString(), u"user_login_count"_s);
        QCOMPARE(event.args.value(u"attributes"_s).toMap(), (QVariantMap{{u"bid"_s, u"10086"_s}}));

        // The counts request follows the login reply, so it gets its own wait after the login
        // callback has run.
        QTRY_VERIFY_WITH_TIMEOUT(out.countsDone, 5000);
        QVERIFY(out.countsOnMainThread);
        QCOMPARE(app.site.requestCount(countsPath(u"10086"_s)), 1);
        QCOMPARE(info.userData().value(u"sid"_s).toString(), u"58231"_s);
        QVERIFY(info.lastGetDataDate().isValid());
        QCOMPARE(kit::mapValue(kit::ObjectCache::shared().objectForKey(u"userData"_s)).value(u"sid"_s).toString(),
                 u"58231"_s);
        // The fetch date is stored in the cache as a QDateTime, not as a string.
        QCOMPARE(kit::ObjectCache::shared().objectForKey(u"lastGetDataDate"_s).typeId(), QMetaType::QDateTime);
    }

    void unsuccessfulRepliesLeaveTheRecordAlone_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        // The first two rows use the site's own answer (code 12, differing only in hasReg); the
        // others override /login.php with canned JSON.
        QTest::addColumn<QByteArray>("cannedReply"); // empty: the site's own answer
        QTest::addColumn<int>("code");               // -999: no code in the reply
        QTest::addColumn<int>("hasReg");

        QTest::newRow("wrong password") << kAccount << u"kavel2015"_s << QByteArray() << 12 << 1;
        QTest::newRow("unknown user") << u"nobody@kavel.test"_s << kPassword << QByteArray() << 12 << 0;
        QTest::newRow("other code") << kAccount << kPassword << R"({"code":3,"msg":"账号已冻结"})"_ba << 3 << 0;
        QTest::newRow("no code") << kAccount << kPassword << R"({"msg":"系统维护中"})"_ba << -999 << 0;
        QTest::newRow("empty object") << kAccount << kPassword << "{}"_ba << -999 << 0;
    }

    void unsuccessfulRepliesLeaveTheRecordAlone()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QByteArray, cannedReply);
        QFETCH(int, code);
        QFETCH(int, hasReg);

        Launch app;
        // Canned replies come with a 200 status and text/html as their type.
        if (!cannedReply.isEmpty())
            app.site.respond(kLoginPath, cannedReply, "text/html");
        LoginOutcome out;
        login(account, password, out);

        QVERIFY(!out.failed);
        const QVariant replyCode = kit::valueAt(out.reply, u"code"_s);
        // Maps a missing code to -999 so it can be compared with the column.
        QCOMPARE(kit::isNull(replyCode) ? -999 : int(kit::intValue(replyCode)), code);
        QCOMPARE(int(kit::intValue(kit::valueAt(out.reply, u"hasReg"_s))), hasReg);

        const UserInfo &info = UserInfo::sharedInfo();
        QVERIFY(!info.didLogin());
        QVERIFY(info.bid().isNull());
        QVERIFY(info.account().isEmpty());
        QVERIFY(info.passwordMD5().isEmpty());
        QVERIFY(!kit::UserDefaults::standard().hasKey(u"account"_s));
        QVERIFY(!kit::Keychain::password(keychainService(), account));
        QVERIFY(kit::ServiceLog::shared().calls(u"analytics"_s).isEmpty());
        // Waits for earlier traffic first; otherwise a counts request sent late would not yet be
        // recorded.
        app.drain();
        QVERIFY(!out.countsDone);
        QCOMPARE(app.site.requestCount(countsPath(u"10086"_s)), 0);
    }

    void transportFailureReachesTheCaller()
    {
        Launch app;
        // An empty 502 reply must reach the failure callback as BadServerResponse, not the success
        // callback.
        app.site.failWith(kLoginPath, 502);
        LoginOutcome out;
        login(kAccount, kPassword, out);
        QVERIFY(out.failed);
        QCOMPARE(out.error.code, int(kit::http::BadServerResponse));
        QVERIFY(!UserInfo::sharedInfo().didLogin());
    }

    void logoutClearsTheSessionAndTheNextLaunchStaysSignedOut()
    {
        Launch app;
        QVERIFY(signIn());

        // The drawer's logout.
        UserInfo &info = UserInfo::sharedInfo();
        info.setDidLogin(false);
        info.removeFromDiskWithAccount();
        info.removeUserCookies();

        QVERIFY(mobileCookies().isEmpty());
        QVERIFY(info.bid().isNull());
        QVERIFY(info.token().isNull());
        QVERIFY(info.nickName().isNull());
        QVERIFY(info.passwordMD5().isEmpty());
        QVERIFY(info.userData().isEmpty());
        QVERIFY(!info.lastGetDataDate().isValid());
        QVERIFY(!kit::Keychain::password(keychainService(), kAccount));
        QVERIFY(!kit::ObjectCache::shared().containsKey(u"userData"_s));
        // Logout removes the secrets and session but keeps the account name, both in the record
        // and in the defaults.
        QCOMPARE(info.account(), kAccount);
        QCOMPARE(kit::UserDefaults::standard().stringForKey(u"account"_s), kAccount);

        app.relaunch();
        // Clears the first run's requests, so the count below covers only this launch.
        app.site.clearRequests();
        UserInfo &next = UserInfo::sharedInfo();
        QCOMPARE(next.account(), kAccount); // the login screen fills it in again
        // No cookies and no keychain password are left, so this sends nothing and the record stays
        // signed out.
        next.loginInbackground();
        app.drain();
        QCOMPARE(app.site.requestCount(kLoginPath), 0);
        QVERIFY(!next.didLogin());
    }

    void relaunchKeepsASessionWhoseCookiesSurvived()
    {
        Launch app;
        QVERIFY(signIn());

        app.relaunch();
        app.site.clearRequests();
        UserInfo &info = UserInfo::sharedInfo();
        // The bid is restored from the persistent cookies that survived the restart.
        QCOMPARE(info.bid(), u"10086"_s);
        QVERIFY(!info.didLogin());
        info.loginInbackground();
        // Checked without waiting: with the cookies in place, loginInbackground() signs in at once
        // and sends no login request.
        QVERIFY(info.didLogin());
        app.drain();
        QCOMPARE(app.site.requestCount(kLoginPath), 0);
    }

    void relaunchWithoutCookiesLogsInAgainFromTheKeychain()
    {
        Launch app;
        QVERIFY(signIn());

        app.relaunch();
        // Without cookies the only way back is to sign in again with the keychain's digest.
        kit::CookieStore::shared().deleteAllCookies();
        app.site.clearRequests();
        // Holding the counts request lets the test inspect the record between the login reply and
        // the counts data.
        app.site.hold(countsPath(u"10086"_s));
        UserInfo &info = UserInfo::sharedInfo();
        QVERIFY(info.bid().isNull());
        QCOMPARE(info.passwordMD5(), u"571b003f0f7db8ca37c724c5da0929a6"_s);
        // What the re-login writes back, it must write itself.
        kit::UserDefaults::standard().removeObjectForKey(u"account"_s);
        QVERIFY(kit::Keychain::deletePassword(keychainService(), kAccount));
        kit::ObjectCache::shared().removeObjectForKey(u"userData"_s);
        info.loginInbackground();

        QTRY_VERIFY_WITH_TIMEOUT(info.didLogin(), 5000);
        const auto sent = app.site.requests(kLoginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().formValue(u"password"_s), u"571b003f0f7db8ca37c724c5da0929a6"_s); // the stored digest
        QCOMPARE(info.bid(), u"10086"_s);
        QCOMPARE(info.nickName(), u"小明+战队"_s);
        // The login reply stands in for the counts data until they arrive.
        QCOMPARE(info.userData(), loginReply());
        QCOMPARE(kit::ObjectCache::shared().objectForKey(u"userData"_s).toMap(), loginReply());
        QCOMPARE(kit::UserDefaults::standard().stringForKey(u"account"_s), kAccount);
        QCOMPARE(kit::Keychain::password(keychainService(), kAccount), u"571b003f0f7db8ca37c724c5da0929a6"_s);

        // The request is recorded before the filter parks it, so this wait ends while it is still
        // held.
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(countsPath(u"10086"_s)), 1, 5000);
        app.site.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(info.userData().value(u"sid"_s).toString(), u"58231"_s, 5000);
    }

    void reloginWhoseCountsFailKeepsTheLoginReply()
    {
        Launch app;
        QVERIFY(signIn());

        app.relaunch();
        kit::CookieStore::shared().deleteAllCookies();
        kit::ObjectCache::shared().removeObjectForKey(u"userData"_s);
        app.site.clearRequests();
        // The counts request fails with 500, so the login reply is all the record gets.
        app.site.failWith(countsPath(u"10086"_s), 500);
        UserInfo &info = UserInfo::sharedInfo();
        info.loginInbackground();
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(countsPath(u"10086"_s)), 1, 5000);
        // Lets the failed counts reply be handled before the record is checked.
        app.drain();

        QVERIFY(info.didLogin());
        QCOMPARE(info.userData(), loginReply());
        // Written to disk: the next launch reads it back.
        app.relaunch();
        QCOMPARE(kit::ObjectCache::shared().objectForKey(u"userData"_s).toMap(), loginReply());
    }

    void backgroundReloginFailureStaysSignedOut()
    {
        Launch app;
        kit::UserDefaults::standard().setObject(kAccount, u"account"_s);
        // The keychain holds the digest of a different password, so the site rejects the
        // background re-login.
        QVERIFY(kit::Keychain::setPassword(keychainService(), kAccount, MD5Hash(u"old password"_s)));
        UserInfo &info = UserInfo::sharedInfo();
        info.loginInbackground();
        // Waits for the login request to arrive, then drains so its reply has been handled.
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kLoginPath), 1, 5000);
        app.drain();
        QVERIFY(!info.didLogin());
        QVERIFY(info.bid().isNull());
        QVERIFY(info.userData().isEmpty());
    }

    void cookieChangesReachTheRecordOnTheMainThread()
    {
        Launch app;
        UserInfo &info = UserInfo::sharedInfo();
        QNetworkCookie nick("n", "%E9%98%BF%E7%8B%B8+1");
        nick.setDomain(u"127.0.0.1"_s);
        // The domain matches the site's host. The record decodes the cookie's percent-encoding,
        // and the expected value keeps '+' as a plus.
        QVERIFY(kit::CookieStore::shared().setCookie(nick));
        QTRY_COMPARE_WITH_TIMEOUT(info.nickName(), u"阿狸+1"_s, 2000);

        QNetworkCookie flowers("f", "7");
        flowers.setDomain(u"127.0.0.1"_s);
        // Set from a worker thread; the change reaches the record asynchronously, so the check
        // retries until it arrives.
        kit::globalAsync([flowers] { kit::CookieStore::shared().setCookie(flowers); });
        QTRY_COMPARE_WITH_TIMEOUT(info.flower(), u"7"_s, 2000);
        // Updating f must not clobber the nickname taken from n.
        QCOMPARE(info.nickName(), u"阿狸+1"_s);
    }

    void countsDataAreThrottledToOnceInTwoHours()
    {
        Launch app;
        test::VirtualTime time;
        QVERIFY(signIn());
        const QString path = countsPath(u"10086"_s);
        QCOMPARE(app.site.requestCount(path), 1);

        UserInfo &info = UserInfo::sharedInfo();
        // 1 hour 59 minutes is inside the two-hour window, so the callback runs synchronously from
        // the cached data and nothing is sent.
        time.advance(1 * 3600 + 59 * 60);
        bool ran = false;
        info.loadCountsDataWithSuccess([&] { ran = true; });
        QVERIFY(ran); // at once, from the cached data
        app.drain();
        QCOMPARE(app.site.requestCount(path), 1);

        // Another 60 seconds makes exactly two hours, which is enough for a new request; the
        // callback then runs only after the reply.
        time.advance(60);
        ran = false;
        info.loadCountsDataWithSuccess([&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
        QCOMPARE(app.site.requestCount(path), 2);

        // A new run always asks once, however fresh the cached data are.
        app.relaunch();
        UserInfo &next = UserInfo::sharedInfo();
        QVERIFY(!next.userData().isEmpty());
        ran = false;
        next.loadCountsDataWithSuccess([&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
        QCOMPARE(app.site.requestCount(path), 3);
    }

    void failedCountsRequestKeepsTheOldData()
    {
        Launch app;
        QVERIFY(signIn());

        app.relaunch();
        UserInfo &info = UserInfo::sharedInfo();
        const QVariantMap before = info.userData();
        const QString path = countsPath(u"10086"_s);
        bool ran = false;

        // A transport failure shows only the shared service's banner.
        app.site.failWith(path, 500);
        info.loadCountsDataWithSuccess([&] { ran = true; });
        QTRY_COMPARE_WITH_TIMEOUT(kit::Banner::shownRecords().size(), 1, 5000);
        QCOMPARE(kit::Banner::shownRecords().first().type, kit::Banner::Type::Error);

        // A 200 reply whose code is non-zero fails without a banner being counted here.
        app.site.respond(path, R"({"code":17,"msg":"用户不存在"})");
        info.loadCountsDataWithSuccess([&] { ran = true; });
        // Three requests for this path: one from signIn(), the 500, and the code-17 reply. Neither
        // failure runs the callback or changes the data.
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(path), 3, 5000);
        app.drain();
        QVERIFY(!ran);
        QCOMPARE(info.userData(), before);
        QVERIFY(!info.lastGetDataDate().isValid());
    }

    void registrationKeyUsesTheSettings()
    {
        Launch app;
        // The registration key is derived from the settings' salt and swap pairs, read at call
        // time.
        kit::Settings::instance().setValue(u"registrationSalt"_s, u"0123456789abcdefg"_s);
        kit::Settings::instance().setValue(
            u"registrationSwapPairs"_s, QVariantList{QVariantList{0, 31}, QVariantList{1, 30}, QVariantList{15, 16}});
        QCOMPARE(UserInfo::sharedInfo().mixStrHashWithBid(u"阿狸@例子.cn"_s, u"10"_s),
                 u"3eaa890c2dbeb2b3697996ba8861b98f"_s);
        kit::Settings::instance().setValue(u"registrationSwapPairs"_s, QVariant());
        // Without swap pairs, the method returns an empty string.
        QCOMPARE(UserInfo::sharedInfo().mixStrHashWithBid(u"阿狸@例子.cn"_s, u"10"_s), QString());
    }
};

// Registers the class under its name, so the test executable can run it alone when that name comes
// first on the command line.
KAVEL_TEST(UserInfoLoginTest)
#include "tst_userinfo_login.moc"
