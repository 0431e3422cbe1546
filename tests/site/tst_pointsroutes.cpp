/*
 * Exercises the sample site's points routes: the offer-wall config, per-device counts and balance,
 * credits from the networks, the gift list's token and the exchange signature. Most URLs are built
 * by the app's PointsAPI and fetched through fetch. fetch waits up to 5 s on a fresh client and
 * keeps the status, the MIME type and the parsed JSON. Each test that fetches starts a
 * test::TestSite and calls pointSettingsHere before its first request. The exchange-signature test
 * needs no site: it checks the built URLs against site::exchangeTokenHolds directly.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "site/PointsRoutes.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "net/PointsAPI.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace kit::http;

namespace {

// Unlike the account tests' Reply, no body is kept. status stays 0 if no answer came within the
// wait.
struct Reply {
    int status = 0;
    QString mimeType;
    QVariant json;
};

Reply fetch(const QString &url)
{
    Client client;
    Reply out;
    bool done = false;
    client.send(Request::get(url, ReplyKind::Raw), nullptr,
                [&](const Response &response) {
                    out.status = response.statusCode;
                    out.mimeType = response.mimeType();
                    out.json = kit::parseJson(response.data).value_or(QVariant());
                    done = true;
                },
                [&](const Response &response, const Error &) {
                    out.status = response.statusCode;
                    done = true;
                });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("no answer from the site");
    return out;
}

qint64 number(const QVariant &json, const QString &key)
{
    return kit::intValue(kit::valueAt(json, key));
}

// A device the site has no account for, so it starts from the default counts.
const QString kDevice = u"0A1B-C2D3"_s;

} // namespace

class PointsRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi); }

    void configListsTheEightNetworksWithRules()
    {
        test::TestSite site;
        site.pointSettingsHere();
        const Reply reply = fetch(PointsAPI::getConfigURL(u"1"_s));
        QCOMPARE(reply.mimeType, u"text/html"_s);
        const QVariantList third = kit::listValue(kit::valueAtPath(reply.json, {u"ios"_s, u"third"_s}));
        QStringList keys;
        for (const QVariant &entry : third)
            keys << kit::stringValue(kit::valueAt(entry, u"adname"_s));
        // Sorted so the check does not depend on the order in which the config lists the networks.
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, (QStringList{u"cocounion"_s, u"dianjoy"_s, u"dianru"_s, u"domob"_s, u"miidi"_s, u"waps"_s,
                                    u"yijifen"_s, u"youmi"_s}));
        QVERIFY(!kit::stringValue(kit::valueAtPath(reply.json, {u"ios"_s, u"rule2"_s})).isEmpty());
    }

    void aCreditedTaskShowsInTheCountsAndTheBalance()
    {
        test::TestSite site;
        site.pointSettingsHere();
        // A device the site has not seen starts with the default account.
        Reply counts = fetch(PointsAPI::getURL(u"1"_s, kDevice));
        QCOMPARE(number(counts.json, u"jifen"_s), 120);
        QCOMPARE(number(counts.json, u"youmi"_s), 0);
        QCOMPARE(number(counts.json, u"domob"_s), 3);
        QCOMPARE(number(counts.json, u"task"_s), 13);

        // Credits 25 points through youmi. Balance 120 + 25 = 145, youmi count goes from 0 to 1
        // and task count from 13 to 14.
        const Reply credited = fetch(site.url(u"/offerwall/credit?adname=youmi&points=25&udid=%1"_s.arg(kDevice)));
        QCOMPARE(number(credited.json, u"code"_s), 0);

        counts = fetch(PointsAPI::getURL(u"1"_s, kDevice));
        QCOMPARE(number(counts.json, u"jifen"_s), 145);
        QCOMPARE(number(counts.json, u"youmi"_s), 1);
        QCOMPARE(number(counts.json, u"task"_s), 14);
        const Reply balance = fetch(PointsAPI::getjifenURL(kDevice));
        // The balance route answers as text/xml, yet its body still parses as JSON here.
        QCOMPARE(balance.mimeType, u"text/xml"_s);
        QCOMPARE(number(balance.json, u"jifen"_s), 145);

        // Another device is untouched, and the fixture's own device has its own account.
        QCOMPARE(number(fetch(PointsAPI::getURL(u"1"_s, u"FFFF-0000"_s)).json, u"jifen"_s), 120);
        QCOMPARE(number(fetch(PointsAPI::getURL(u"1"_s, u"AB-CD"_s)).json, u"jifen"_s), 35);
    }

    void creditsOutsideTheNetworksAreRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("unknown network") << u"adname=other&udid=AB-CD"_s;
        QTest::newRow("no device") << u"adname=waps"_s;
        // Each row must be refused with code 1 and leave AB-CD at its 35.
        QTest::newRow("huge amount") << u"adname=waps&udid=AB-CD&points=999999999"_s;
    }

    void creditsOutsideTheNetworksAreRefused()
    {
        QFETCH(QString, query);
        test::TestSite site;
        site.pointSettingsHere();
        QCOMPARE(number(fetch(site.url(u"/offerwall/credit?"_s + query)).json, u"code"_s), 1);
        QCOMPARE(number(fetch(PointsAPI::getURL(u"1"_s, u"AB-CD"_s)).json, u"jifen"_s), 35);
    }

    void giftListChecksItsToken_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("code");
        QTest::newRow("as signed") << QString() << 0;
        QTest::newRow("another user") << u"bid=123|bid=124"_s << 403;
        QTest::newRow("another time") << u"time=1400000000|time=1400000001"_s << 403;
        QTest::newRow("upper-case digest") << u"upper"_s << 403;
        QTest::newRow("no token") << u"drop"_s << 403;
    }

    void giftListChecksItsToken()
    {
        QFETCH(QString, change);
        QFETCH(int, code);
        test::TestSite site;
        site.pointSettingsHere();
        // A space, & and + in the arguments check that the signed values survive encoding.
        QString url = PointsAPI::getMyItemsURL(u"1"_s, u"A B&C"_s, u"123"_s, u"2.1+b"_s, 1400000000);
        // upper changes only the case of the digest, by upper-casing everything from &token= on
        // and then restoring the parameter name. drop cuts the URL at &token=. An old|new change
        // swaps a value after signing, such as bid 123 to 124, so the token no longer matches.
        const qsizetype tokenAt = url.indexOf(u"&token="_s);
        if (change == u"upper"_s)
            url = url.left(tokenAt) + url.mid(tokenAt).toUpper().replace(u"&TOKEN="_s, u"&token="_s);
        else if (change == u"drop"_s)
            url = url.left(tokenAt);
        else if (!change.isEmpty())
            url.replace(change.section(u'|', 0, 0), change.section(u'|', 1, 1));
        const Reply reply = fetch(url);
        QCOMPARE(number(reply.json, u"code"_s), code);
        if (code == 0)
            QVERIFY(kit::isList(kit::valueAt(reply.json, u"waitExchange"_s)));
    }

    void exchangeSignatureTheSiteAccepts_data()
    {
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("hub");
        QTest::addColumn<bool>("mall");
        // both accepts either signature, while hub and mall each accept only their own.
        QTest::newRow("both") << u"both"_s << true << true;
        QTest::newRow("hub") << u"hub"_s << true << false;
        QTest::newRow("mall") << u"mall"_s << false << true;
    }

    void exchangeSignatureTheSiteAccepts()
    {
        QFETCH(QString, accepted);
        QFETCH(bool, hub);
        QFETCH(bool, mall);
        // Builds the exchange URL for one signature, decodes its query into plain key-value pairs,
        // and asks exchangeTokenHolds whether the accepted mode takes it.
        const auto holds = [&](PointsAPI::ExchangeSignature signature) {
            const QString url = PointsAPI::jifenExchangeURL(signature, u"1"_s, u"123"_s, u"7"_s, 1400000000,
                                                            u"1.0"_s, u"AB-CD"_s);
            std::vector<std::pair<std::string, std::string>> query;
            for (const auto &[key, value] : QUrlQuery(QUrl(url)).queryItems(QUrl::FullyDecoded))
                query.emplace_back(key.toStdString(), value.toStdString());
            return site::exchangeTokenHolds(query, accepted.toStdString());
        };
        QCOMPARE(holds(PointsAPI::ExchangeSignature::Hub), hub);
        QCOMPARE(holds(PointsAPI::ExchangeSignature::Mall), mall);
    }

    void unknownScriptActionIsRefused()
    {
        test::TestSite site;
        site.pointSettingsHere();
        // An action the script does not know answers with code 404 in the JSON body.
        QCOMPARE(number(fetch(site.url(u"/mobile/apps/jifen.php?action=nothing"_s)).json, u"code"_s), 404);
    }
};

KAVEL_TEST(PointsRoutesTest)
#include "tst_pointsroutes.moc"
