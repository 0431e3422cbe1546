/*
 * Qt tests of the local test site and the site::Site server. They check the init document each
 * edition's URL serves, that data-file reads stay inside the data folder, the request log of one
 * JSON line per request with secrets masked, settings hosts that point at the site only while a
 * context lives, and a held request that fails once the site goes away. initTestCase reports
 * reachability as WiFi before any test runs. Each test builds its own site, so no server state
 * carries from one test to the next.
 */
#include "SiteFetch.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "site/Site.h"
#include "site/SiteHelpers.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;
using namespace kit::http;
using sitefetch::fetch;
using sitefetch::Fetched;


class SiteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test slot, so each request below is made while reachability reads as
    // WiFi.
    void initTestCase() { kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi); }

    void initDocumentForEveryEdition_data()
    {
        QTest::addColumn<QString>("path");
        // The rows differ in folder and in the number after "appid"; both must answer with the
        // same shape of document.
        QTest::newRow("bundle's init URL") << u"/static/appInit_appid-1.html"_s;
        QTest::newRow("other folder and edition") << u"/app/appInit_appid-24.html"_s;
    }

    void initDocumentForEveryEdition()
    {
        QFETCH(QString, path);
        test::TestSite site;
        const Fetched got = fetch(site.url(path));
        QCOMPARE(got.response.statusCode, 200);
        QCOMPARE(got.response.mimeType(), u"application/json"_s);
        const QVariant doc = kit::parseJson(got.response.data).value_or(QVariant());

        QList<qint64> types;
        for (const QVariant &tab : kit::listValue(kit::valueAtPath(doc, {u"menu"_s, u"tab"_s}))) {
            types << kit::intValue(kit::valueAt(tab, u"type"_s));
            const QString url = kit::stringValue(kit::valueAt(tab, u"url"_s));
            // The tab URLs must be absolute on this site and keep "%s" and "%d" as literal text,
            // so they arrive as templates and are not already filled in.
            QVERIFY2(url.startsWith(site.baseUrl() + u'/') && url.endsWith(u"_appver-%s_page-%d.html"_s), qPrintable(url));
            QVERIFY(!kit::stringValue(kit::valueAt(tab, u"name"_s)).isEmpty());
        }
        std::sort(types.begin(), types.end());
        // Sorting makes the check independent of tab order; the list must equal 1, 2, 3, 4, 7
        // exactly, so a duplicate or missing type fails.
        QCOMPARE(types, (QList<qint64>{1, 2, 3, 4, 7}));

        const QVariantList drawer = kit::listValue(kit::valueAtPath(doc, {u"menu"_s, u"chouti"_s}));
        QVERIFY(drawer.size() >= 2);
        for (const QVariant &row : drawer) {
            const QString pic = kit::stringValue(kit::valueAt(row, u"pic"_s));
            QVERIFY(pic.startsWith(site.baseUrl()));
            // Each drawer picture is fetched to prove its URL serves a PNG, not just that it names
            // this site.
            QCOMPARE(fetch(pic).response.mimeType(), u"image/png"_s);
        }
        QVERIFY(!kit::stringValue(kit::valueAtPath(doc, {u"config"_s, u"jifenName"_s})).isEmpty());
        QCOMPARE(kit::intValue(kit::valueAtPath(doc, {u"config"_s, u"jifenSwitch"_s, u"ios"_s})), 1);
        QVERIFY(kit::isList(kit::valueAtPath(doc, {u"unionad"_s, u"AwapsAD"_s, u"iversions"_s})));
    }

    void dataFolderCannotBeLeft()
    {
        // The server is never bound, since readDataFile is called on it directly; the empty second
        // field means no log file.
        site::Site server(site::SiteOptions{KAVEL_SITE_DATA_DIR, {}, false});
        QVERIFY(site::readDataFile(server, "init/appInit.json").has_value());
        // Escapes through "..", from a real folder as well as from the top, an absolute path and a
        // bare directory must all give no value.
        QVERIFY(!site::readDataFile(server, "../CMakeLists.txt").has_value());
        QVERIFY(!site::readDataFile(server, "init/../../CMakeLists.txt").has_value());
        QVERIFY(!site::readDataFile(server, "/etc/hostname").has_value());
        QVERIFY(!site::readDataFile(server, "init").has_value());
    }

    void logWritesOneJsonLinePerRequest()
    {
        QTemporaryDir dir;
        const QString logPath = dir.filePath(u"requests.jsonl"_s);
        site::Site server(site::SiteOptions{KAVEL_SITE_DATA_DIR, logPath.toStdString(), false});
        // Port 0 lets the system pick a free port; bind returns the port it got, which must be
        // positive.
        const int port = server.bind(0);
        QVERIFY(port > 0);
        // serve blocks, so it runs on its own thread; the spin keeps the request from being sent
        // before the server is running.
        std::thread thread([&server] { server.serve(); });
        while (!server.isRunning())
            std::this_thread::yield();

        Client client;
        bool done = false;
        Request request = Request::post(u"http://127.0.0.1:%1/login.php?action=check"_s.arg(port), {{u"nick"_s, u"小炎"_s}, {u"password"_s, u"e14fcd72fc01736928c70c08a0328de5"_s}}, ReplyKind::Raw);
        request.headers.append(std::make_pair(QByteArray("Cookie"), QByteArray("at=sessiontoken; b=1001")));
        client.send(request,
                    nullptr, [&](const Response &) { done = true; }, [&](const Response &, const Error &) { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        // stop must come before join, since serve only returns once the server stops.
        server.stop();
        thread.join();

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // trimmed drops the trailing newline, so one request gives exactly one element.
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QVariantMap entry = QJsonDocument::fromJson(lines.first()).toVariant().toMap();
        QCOMPARE(entry.value(u"method"_s).toString(), u"POST"_s);
        QCOMPARE(entry.value(u"path"_s).toString(), u"/login.php"_s);
        QCOMPARE(entry.value(u"query"_s).toMap().value(u"action"_s).toString(), u"check"_s);
        QCOMPARE(entry.value(u"form"_s).toMap().value(u"nick"_s).toString(), u"小炎"_s);
        // The password form field is logged as "***", while the nick keeps its value.
        QCOMPARE(entry.value(u"form"_s).toMap().value(u"password"_s).toString(), u"***"_s);
        const QVariantMap cookies = entry.value(u"cookies"_s).toMap();
        QCOMPARE(cookies.value(u"b"_s).toString(), u"1001"_s);
        // The "at" cookie is masked and "b" is kept, so masking applies per cookie name.
        QCOMPARE(cookies.value(u"at"_s).toString(), u"***"_s);
    }

    void settingsPointHereForTheirContext()
    {
        const QString before = kit::Settings::instance().host(kit::Settings::HostRole::Mobile);
        test::TestSite site;
        {
            // pointSettingsHere takes effect only while this context lives; after the scope the
            // Mobile host must equal the value read before it.
            kit::Context run;
            site.pointSettingsHere();
            for (auto role : {kit::Settings::HostRole::MainWeb, kit::Settings::HostRole::Mobile,
                              kit::Settings::HostRole::Static, kit::Settings::HostRole::Statistics})
                QCOMPARE(kit::Settings::instance().host(role), site.baseUrl());
        }
        QCOMPARE(kit::Settings::instance().host(kit::Settings::HostRole::Mobile), before);
    }

    void heldRequestEndsWhenTheSiteStops()
    {
        Client client;
        int failures = 0;
        {
            test::TestSite site;
            // hold keeps the site from ever answering "/never".
            site.hold(u"/never"_s);
            client.get(site.url(u"/never"_s), nullptr, {}, [&](const Response &, const Error &) { ++failures; });
            // The wait ensures the request is in flight when the site is destroyed at the end of
            // this scope.
            QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/never"_s), 1, 5000);
        }
        // Tearing down the site must end the held request with exactly one failure callback.
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 5000);
    }
};

KAVEL_TEST(SiteTest)
#include "tst_site.moc"
