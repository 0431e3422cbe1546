/*
 * Tests how PointsAPI signs requests and builds its URLs, its complaint form and its current time.
 * initTestCase() puts kHost and kSalt into kit::Settings once, since the data functions build URLs
 * before any init() would run. Tokens from tokens_data reappear inside the URL rows, which ties
 * signing to URL building. Values are signed raw and encoded only in the query, device ids in the
 * path take a reduced form, and keys are sorted by bytes before hashing.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "net/PointsAPI.h"

#include <QTest>

using namespace Qt::StringLiterals;
using PointsAPI::ExchangeSignature;

namespace {
// 21 characters, with a "%d" that a format routine would eat.
const QString kSalt = u"Tq%dX7#nB2@vK9&sL4!pZ"_s;
// Prefix of every URL expected below.
const QString kHost = u"http://m.test"_s;
} // namespace

class PointsAPITest : public QObject {
    Q_OBJECT

    static void useTestSettings()
    {
        kit::Settings::instance().setValue(u"mobileHost"_s, kHost);
        // This is the same salt as kSalt, so the overload that reads the salt from settings must
        // give the same tokens.
        kit::Settings::instance().setValue(u"pointsSalt"_s, kSalt);
    }

private Q_SLOTS:
    // For the whole class: the data functions build URLs too, before init() would run.
    void initTestCase() { useTestSettings(); }

    void tokens_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<kit::http::Pairs>("parameters");
        QTest::addColumn<QString>("token");
        // Given in URL order; the token sorts the keys by their bytes.
        QTest::newRow("gift list")
            << u"getMyItems"_s
            << kit::http::Pairs{{u"appType"_s, u"ios"_s}, {u"appId"_s, u"5"_s}, {u"udid"_s, u"AB-CD"_s},
                                {u"bid"_s, u"123"_s}, {u"appver"_s, u"i2.1"_s}, {u"time"_s, u"1400000000"_s}}
            << u"be679d7a2f31767f6c8b481f6d02e830"_s;
        // The lowercase appid and the missing appType change what is signed, so this token differs
        // from the hub row built on the same values.
        QTest::newRow("mall exchange: appid, no appType")
            << u"jifenExchange"_s
            << kit::http::Pairs{{u"appid"_s, u"5"_s}, {u"bid"_s, u"123"_s}, {u"itemid"_s, u"7"_s},
                                {u"time"_s, u"1400000000"_s}, {u"appver"_s, u"i2.1"_s}, {u"udid"_s, u"AB-CD"_s}}
            << u"4f9b5db7910b2dc32119013a52aa400d"_s;
        QTest::newRow("hub exchange")
            << u"jifenExchange"_s
            << kit::http::Pairs{{u"appType"_s, u"ios"_s}, {u"appId"_s, u"5"_s}, {u"bid"_s, u"123"_s},
                                {u"itemid"_s, u"7"_s}, {u"time"_s, u"1400000000"_s}, {u"appver"_s, u"i2.1"_s},
                                {u"udid"_s, u"AB-CD"_s}}
            << u"ce39f9cf52a331295cb6281e2776d15c"_s;
        // Spaces, slashes, ampersands, hashes and plus signs are signed as given, and the same
        // token appears where these values are encoded in a URL.
        QTest::newRow("raw values with odd characters")
            << u"getMyItems"_s
            << kit::http::Pairs{{u"appType"_s, u"ios"_s}, {u"appId"_s, u"5"_s}, {u"udid"_s, u"A B/C#"_s},
                                {u"bid"_s, u"12&x=3"_s}, {u"appver"_s, u"i2.1+b"_s}, {u"time"_s, u"1400000000"_s}}
            << u"a18fb2aac4b784fc481e223cea26951b"_s;
        QTest::newRow("chinese item id as UTF-8")
            << u"jifenExchange"_s
            << kit::http::Pairs{{u"appType"_s, u"ios"_s}, {u"appId"_s, u"5"_s}, {u"bid"_s, u"123"_s},
                                {u"itemid"_s, u"礼包7"_s}, {u"time"_s, u"1400000000"_s}, {u"appver"_s, u"i2.1"_s},
                                {u"udid"_s, u"AB-CD"_s}}
            << u"5d9b70a21b0d29895a93928ae7a2eed0"_s;
        // An empty parameter list still yields a token, from the action and salt alone.
        QTest::newRow("nothing signed") << u"getConfig"_s << kit::http::Pairs{}
                                        << u"6d437697d3bfea8839ea61a8c2e9b07f"_s;
    }

    void tokens()
    {
        QFETCH(QString, action);
        QFETCH(kit::http::Pairs, parameters);
        QFETCH(QString, token);
        QCOMPARE(PointsAPI::pointsRequestToken(action, parameters, kSalt), token);
        QCOMPARE(PointsAPI::pointsRequestToken(action, parameters), token);
    }

    void saltOfTheBundleSettings()
    {
        // The action and pairs are the same as the gift-list row's, here already sorted, yet the
        // token differs. So the salt read here is not kSalt, though both are 21 characters long.
        kit::Context bundleSettings;
        QCOMPARE(PointsAPI::pointsSalt().size(), 21);
        QCOMPARE(PointsAPI::pointsRequestToken(u"getMyItems"_s,
                                               {{u"appId"_s, u"5"_s}, {u"appType"_s, u"ios"_s},
                                                {u"appver"_s, u"i2.1"_s}, {u"bid"_s, u"123"_s},
                                                {u"time"_s, u"1400000000"_s}, {u"udid"_s, u"AB-CD"_s}}),
                 u"171e7e1cfd819f2c628ef73e117b3a4d"_s);
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString apps = kHost + u"/mobile/apps/"_s;
        QTest::newRow("config") << PointsAPI::getConfigURL(u"5"_s)
                                << apps + u"jifen_action-getConfig_appType-ios_appId-5.html"_s;
        // The path form lowers the letters and turns '-' into 'x': AB-CD becomes abxcd.
        QTest::newRow("counts: path-form device id")
            << PointsAPI::getURL(u"5"_s, u"AB-CD"_s) << apps + u"jifen_action-get_appType-ios_appId-5_udid-abxcd.html"_s;
        QTest::newRow("balance: path-form device id")
            << PointsAPI::getjifenURL(u"AB-CD"_s) << apps + u"jifen_action-getjifen_udid-abxcd.html"_s;
        // The slash and question mark are percent-encoded so the id stays within its path segment,
        // while the dots and the lowering remain.
        QTest::newRow("a device id that would leave its segment")
            << PointsAPI::getjifenURL(u"AB/../x?y"_s) << apps + u"jifen_action-getjifen_udid-ab%2F..%2Fx%3Fy.html"_s;
        // The page index counts from 0, so 0 gives page-1. Rows is fixed at 30, and the version
        // gets an "i" prefix with its '+' left raw.
        QTest::newRow("first mall page: raw version")
            << PointsAPI::getItemsURL(u"2.1+b"_s, u"5"_s, 0)
            << apps + u"jifen_action-getItems_appver-i2.1+b_appid-5_page-1_rows-30.html"_s;
        QTest::newRow("third mall page") << PointsAPI::getItemsURL(u"2.1"_s, u"5"_s, 2)
                                         << apps + u"jifen_action-getItems_appver-i2.1_appid-5_page-3_rows-30.html"_s;
        // The token equals the gift-list row of tokens_data, and the parameters keep this order in
        // the query.
        QTest::newRow("gift list")
            << PointsAPI::getMyItemsURL(u"5"_s, u"AB-CD"_s, u"123"_s, u"2.1"_s, 1400000000)
            << apps + u"jifen.php?action=getMyItems&appType=ios&appId=5&udid=AB-CD&bid=123&appver=i2.1"
                      "&time=1400000000&token=be679d7a2f31767f6c8b481f6d02e830"_s;
        // Query values are percent-encoded, while the token stays that of the raw-values row.
        QTest::newRow("gift list: odd values encoded, signed raw")
            << PointsAPI::getMyItemsURL(u"5"_s, u"A B/C#"_s, u"12&x=3"_s, u"2.1+b"_s, 1400000000)
            << apps + u"jifen.php?action=getMyItems&appType=ios&appId=5&udid=A%20B%2FC%23&bid=12%26x%3D3"
                      "&appver=i2.1%2Bb&time=1400000000&token=a18fb2aac4b784fc481e223cea26951b"_s;
        // The token sits before udid in the query, yet udid is part of what the hub row signs.
        QTest::newRow("hub exchange")
            << PointsAPI::jifenExchangeURL(ExchangeSignature::Hub, u"5"_s, u"123"_s, u"7"_s, 1400000000, u"2.1"_s,
                                           u"AB-CD"_s)
            << apps + u"jifen.php?action=jifenExchange&appType=ios&appId=5&bid=123&itemid=7&time=1400000000"
                      "&appver=i2.1&token=ce39f9cf52a331295cb6281e2776d15c&udid=AB-CD"_s;
        QTest::newRow("mall exchange: same URL, its own token")
            << PointsAPI::jifenExchangeURL(ExchangeSignature::Mall, u"5"_s, u"123"_s, u"7"_s, 1400000000, u"2.1"_s,
                                           u"AB-CD"_s)
            << apps + u"jifen.php?action=jifenExchange&appType=ios&appId=5&bid=123&itemid=7&time=1400000000"
                      "&appver=i2.1&token=4f9b5db7910b2dc32119013a52aa400d&udid=AB-CD"_s;
        // The item id is percent-encoded from its UTF-8 bytes, matching the token of the UTF-8
        // row.
        QTest::newRow("exchange of a chinese item id")
            << PointsAPI::jifenExchangeURL(ExchangeSignature::Hub, u"5"_s, u"123"_s, u"礼包7"_s, 1400000000,
                                           u"2.1"_s, u"AB-CD"_s)
            << apps + u"jifen.php?action=jifenExchange&appType=ios&appId=5&bid=123&itemid=%E7%A4%BC%E5%8C%857"
                      "&time=1400000000&appver=i2.1&token=5d9b70a21b0d29895a93928ae7a2eed0&udid=AB-CD"_s;
        // There is no time or token here, and the device id goes raw rather than in path form.
        QTest::newRow("first-login grant: raw device id")
            << PointsAPI::buChangURL(u"AB-CD"_s, u"123"_s, u"5"_s)
            << apps + u"jifen.php?action=buChang&udid=AB-CD&bid=123&appType=ios&appId=5"_s;
        // Only the action is in the URL; the complaint's fields travel in complaintForm.
        QTest::newRow("complaint") << PointsAPI::complaintURL() << apps + u"jifen.php?action=complaint"_s;
    }

    void urls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    void complaintFormCarriesTheRawDeviceId()
    {
        // The pairs come in a fixed order, with the raw device id and the content left unencoded.
        const kit::http::Pairs form = PointsAPI::complaintForm(u"5"_s, u"AB-CD"_s, u"王者&荣耀 1"_s, u"youmi"_s);
        const kit::http::Pairs expected{{u"appType"_s, u"ios"_s}, {u"appId"_s, u"5"_s}, {u"udid"_s, u"AB-CD"_s},
                                        {u"content"_s, u"王者&荣耀 1"_s}, {u"third"_s, u"youmi"_s}};
        QCOMPARE(form, expected);
    }

    void timeIsReadFromTheClock()
    {
        test::VirtualTime time;
        kit::Clock::instance().setNow(QDateTime::fromSecsSinceEpoch(1400000000, Qt::UTC));
        QCOMPARE(PointsAPI::currentTime(), 1400000000);
        time.advance(2.5);
        // The clock moved 2.5 seconds, and the half second is dropped from the whole seconds
        // returned.
        QCOMPARE(PointsAPI::currentTime(), 1400000002);
    }
};

KAVEL_TEST(PointsAPITest)
#include "tst_pointsapi.moc"
