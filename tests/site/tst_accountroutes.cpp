/*
 * Drives the sample site's account routes over HTTP: e-mail checks, signup, login, the first-login
 * points grant, the account pages and the request log. Each test starts a test::TestSite and talks
 * to it through send. send runs one request on a client with its own cookie jar, waits up to 5 s
 * for the answer, and collects status, MIME type, body and parsed JSON into a Reply. The verify
 * and signup URLs pack a JSON object into one fully encoded metadata parameter, carrying a key
 * from key(). init and cleanup give every test function and every data row a new FreshStart held
 * in m_fresh.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "site/Site.h"

#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "kit/http/UrlEncoding.h"
#include "net/MD5Hash.h"
#include "user/UserInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookieJar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kit::http;

namespace {

// What a test reads back from one request. status stays 0 if no answer came within the wait, and
// on the error path only status is filled.
struct Reply {
    int status = 0;
    QString mimeType;
    QByteArray body;
    QVariant json;
};

Reply send(const Request &request)
{
    // A jar of its own: the sessions these logins get stay out of the app's cookie store.
    QNetworkCookieJar jar;
    Client client(&jar);
    Reply out;
    bool done = false;
    client.send(request, nullptr,
                [&](const Response &response) {
                    out.status = response.statusCode;
                    out.mimeType = response.mimeType();
                    out.body = response.data;
                    // A body that is not JSON leaves json as an invalid QVariant instead of
                    // stopping the test.
                    out.json = kit::parseJson(response.data).value_or(QVariant());
                    done = true;
                },
                [&](const Response &response, const Error &) {
                    out.status = response.statusCode;
                    done = true;
                });
    // qWaitFor keeps the event loop turning so the client's callbacks can run. On timeout the
    // Reply is returned as it stands, with status 0.
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("no answer from the site");
    return out;
}

Reply fetch(const QString &url)
{
    return send(Request::get(url, ReplyKind::Raw));
}

// Reads the integer code field of the JSON reply, which the tests compare against the site's
// result codes.
int code(const Reply &reply)
{
    return int(kit::intValue(kit::valueAt(reply.json, u"code"_s)));
}

// The key the site checks: the e-mail mixed with the same value 10 that the metadata sends as
// type. Passing another address gives a well-formed key that does not match the login.
QString key(const QString &email)
{
    return UserInfo::sharedInfo().mixStrHashWithBid(email, u"10"_s);
}

QString metadata(const QJsonObject &object)
{
    // Compact JSON, then encodeFull, so characters in the values such as + and & stay inside the
    // one metadata parameter.
    return encodeFull(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QString verifyURL(const test::TestSite &site, const QString &email, const QString &withKey)
{
    return site.url(u"/api/mobile.php?action=verifyEmail&metadata="_s
                    + metadata({{u"login"_s, email}, {u"type"_s, 10}, {u"key"_s, withKey}}));
}

QString signupURL(const test::TestSite &site, const QString &email, const QString &password, const QString &nick,
                  const QString &withKey)
{
    return site.url(u"/api/mobile.php?action=signup&metadata="_s
                    + metadata({{u"login"_s, email},
                                {u"password"_s, MD5Hash(password)},
                                {u"nickname"_s, nick},
                                {u"type"_s, 10},
                                {u"key"_s, withKey}}));
}

Reply login(const test::TestSite &site, const QString &user, const QString &password)
{
    // The form carries the MD5 hash of the password, the same form signupURL sends, so a signup
    // and a later login compare like with like.
    return send(Request::post(site.url(u"/login.php"_s),
                              {{u"action"_s, u"login"_s}, {u"user"_s, user}, {u"password"_s, MD5Hash(password)}},
                              ReplyKind::Raw));
}

} // namespace

class AccountRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so every run gets its own FreshStart and
    // reports WiFi before any request.
    void init()
    {
        m_fresh.emplace();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup()
    {
        m_fresh.reset();
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("goodKey");
        QTest::addColumn<int>("code");
        QTest::newRow("free") << u"xiaoyan@kavel.test"_s << true << 1;
        QTest::newRow("taken") << u"xiaoming@kavel.test"_s << true << -2;
        QTest::newRow("no address") << u"xiaoyan.kavel.test"_s << true << -3;
        QTest::newRow("two at signs") << u"a@b@kavel.test"_s << true << -3;
        QTest::newRow("bad key") << u"xiaoyan@kavel.test"_s << false << -4;
    }

    void emailCheck()
    {
        QFETCH(QString, email);
        QFETCH(bool, goodKey);
        QFETCH(int, code);
        test::TestSite site;
        // The bad-key row sends a key made for another address, so only the key is wrong and the
        // address itself stays valid.
        const Reply reply = fetch(verifyURL(site, email, goodKey ? key(email) : key(u"other@kavel.test"_s)));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.mimeType, u"text/html"_s);
        // ::code picks the helper function, since the QFETCH variable named code hides it here.
        QCOMPARE(::code(reply), code);
    }

    void signupCreatesAnAccountThatLogsIn()
    {
        test::TestSite site;
        // The + and & in the address check that encoding holds through both the metadata and the
        // login form.
        const QString email = u"a+b&c@kavel.test"_s;
        // 12 before signup means the address has no account yet. The same code comes back below
        // for a wrong password.
        QCOMPARE(code(login(site, email, u"secret1"_s)), 12);
        const Reply created = fetch(signupURL(site, email, u"secret1"_s, u"A&B 小炎"_s, key(email)));
        QCOMPARE(code(created), 0);
        QCOMPARE(kit::stringValue(kit::valueAt(created.json, u"msg"_s)), u"注册成功"_s);

        const Reply in = login(site, email, u"secret1"_s);
        QCOMPARE(code(in), 0);
        const QVariant data = kit::valueAt(in.json, u"data"_s);
        // The new account is given bid 50001, the bid the counts route below is asked for.
        QCOMPARE(kit::stringValue(kit::valueAt(data, u"bid"_s)), u"50001"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(data, u"nickname"_s)), u"A&B 小炎"_s);
        QCOMPARE(code(login(site, email, u"secret2"_s)), 12);
        // Taken now, for the check and for a second signup.
        QCOMPARE(code(fetch(verifyURL(site, email, key(email)))), -2);
        QCOMPARE(code(fetch(signupURL(site, email, u"secret1"_s, u"又一个"_s, key(email)))), 6002);
        // The counts of the new user are there too.
        const Reply counts = fetch(site.url(u"/mobile/apps/home_action-numdata_bid-50001_appver-i1.0.html"_s));
        QCOMPARE(code(counts), 0);
    }

    void signupRefusals_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("goodKey");
        QTest::addColumn<int>("code");
        QTest::newRow("taken") << u"xiaoming@kavel.test"_s << u"小明"_s << true << 6002;
        QTest::newRow("bad key") << u"xiaoyan@kavel.test"_s << u"小炎"_s << false << 6001;
        QTest::newRow("no address") << u"xiaoyan"_s << u"小炎"_s << true << 6003;
        // A nickname of nine characters is refused with the same code as an empty one.
        QTest::newRow("nickname of 9") << u"xiaoyan@kavel.test"_s << u"星火解说小鱼解说员"_s << true << 6004;
        QTest::newRow("no nickname") << u"xiaoyan@kavel.test"_s << QString() << true << 6004;
    }

    void signupRefusals()
    {
        QFETCH(QString, email);
        QFETCH(QString, nick);
        QFETCH(bool, goodKey);
        QFETCH(int, code);
        test::TestSite site;
        const Reply reply =
            fetch(signupURL(site, email, u"secret1"_s, nick, goodKey ? key(email) : key(u"x@kavel.test"_s)));
        QCOMPARE(::code(reply), code);
        // Login still answering 12 shows that a refused signup left no account behind.
        QCOMPARE(::code(login(site, email, u"secret1"_s)), 12);
    }

    void firstLoginGrantOncePerDevice()
    {
        test::TestSite site;
        const QString grant = u"/mobile/apps/jifen.php?action=buChang&udid=%1&bid=%2&appType=ios&appId=1"_s;
        // Reads the balance under the path spelling abxcd, which the test expects to reach the
        // same account the grant credits for AB-CD.
        const auto balance = [&site](const QString &pathUdid) {
            return kit::intValue(kit::valueAt(
                fetch(site.url(u"/mobile/apps/jifen_action-getjifen_udid-%1.html"_s.arg(pathUdid))).json,
                u"jifen"_s));
        };
        const qint64 before = balance(u"abxcd"_s);
        // First grant for AB-CD answers 0 and adds 50. Repeating it, or sending ab-cd with another
        // bid, answers 1 and adds nothing, so the grant is kept once per device, whatever the case
        // and the user. An unknown device or an empty udid answers 2.
        QCOMPARE(code(fetch(site.url(grant.arg(u"AB-CD"_s, u"10086"_s)))), 0);
        QCOMPARE(balance(u"abxcd"_s), before + 50);
        QCOMPARE(code(fetch(site.url(grant.arg(u"AB-CD"_s, u"10086"_s)))), 1);
        QCOMPARE(code(fetch(site.url(grant.arg(u"ab-cd"_s, u"20141"_s)))), 1);
        QCOMPARE(balance(u"abxcd"_s), before + 50);
        QCOMPARE(code(fetch(site.url(grant.arg(u"EF-01"_s, u"99999"_s)))), 2);
        QCOMPARE(code(fetch(site.url(grant.arg(QString(), u"10086"_s)))), 2);
    }

    void accountPagesAreServed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("password recovery") << u"/getpass.php?kavelMobile=android"_s << u"<title>找回密码</title>"_s;
        QTest::newRow("agreement") << u"/about/srv.html"_s << u"<title>Kavel原创服务协议</title>"_s;
    }

    void accountPagesAreServed()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        test::TestSite site;
        const Reply reply = fetch(site.url(path));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.mimeType, u"text/html"_s);
        QVERIFY(QString::fromUtf8(reply.body).contains(title));
    }

    void logMasksThePasswordAndKeyInsideTheMetadata()
    {
        QTemporaryDir dir;
        const QString logPath = dir.filePath(u"requests.jsonl"_s);
        // Port 0 lets bind pick a free port, which it returns. serve runs on its own thread, and
        // the yield loop holds the request back until the server reports it is running.
        site::Site server(site::SiteOptions{KAVEL_SITE_DATA_DIR, logPath.toStdString(), false});
        const int port = server.bind(0);
        QVERIFY(port > 0);
        std::thread thread([&server] { server.serve(); });
        while (!server.isRunning())
            std::this_thread::yield();
        const QString email = u"xiaoyan@kavel.test"_s;
        // The password hash and the key appear twice, inside the metadata JSON and as plain query
        // parameters, so masking is checked in both places.
        const QString signup = u"http://127.0.0.1:%1/api/mobile.php?action=signup&metadata="_s.arg(port)
                               + metadata({{u"login"_s, email},
                                           {u"password"_s, MD5Hash(u"secret1"_s)},
                                           {u"nickname"_s, u"小炎"_s},
                                           {u"type"_s, 10},
                                           {u"key"_s, key(email)}})
                               + u"&password="_s + MD5Hash(u"secret1"_s) + u"&key="_s + key(email);
        fetch(signup);
        // Stopping and joining before opening the log means the server thread has finished with
        // it.
        server.stop();
        thread.join();

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(!text.contains(MD5Hash(u"secret1"_s).toUtf8()));
        QVERIFY(!text.contains(key(email).toUtf8()));
        // Parses the whole trimmed log as one JSON object, which works only while the log holds
        // the single line of this one request. The metadata parameter is then parsed as JSON
        // again.
        const QVariantMap query =
            QJsonDocument::fromJson(text.trimmed()).toVariant().toMap().value(u"query"_s).toMap();
        const QVariantMap logged =
            QJsonDocument::fromJson(query.value(u"metadata"_s).toString().toUtf8()).toVariant().toMap();
        QCOMPARE(logged.value(u"login"_s).toString(), email);
        QCOMPARE(logged.value(u"password"_s).toString(), u"***"_s);
        QCOMPARE(logged.value(u"key"_s).toString(), u"***"_s);
        QCOMPARE(query.value(u"password"_s).toString(), u"***"_s);
        QCOMPARE(query.value(u"key"_s).toString(), u"***"_s);
    }

private:
    // Engaged only between init and cleanup.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(AccountRoutesTest)
#include "tst_accountroutes.moc"
