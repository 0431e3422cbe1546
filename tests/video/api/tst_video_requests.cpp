/*
 * Tests VideoPlayerViewRequestModel. Pure builders turn a fixed VideoApiConfig and VideoApiUser
 * into URLs, atokens, flower tags, metadata and form fields, and refuse ids that would change a
 * URL's shape. The request calls then run against the sample site with a user signed in through
 * UserInfo. Replies come back through the Reply helper's success, xmlSuccess or failure callbacks,
 * which count calls and keep the value, XML or error code. Signed actions are also checked for
 * their effect on the flower count that UserInfo holds.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "user/UserInfo.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "video/api/VideoPlayerViewRequestModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Model = VideoPlayerViewRequestModel;

namespace {

// Uses the same hosts, key, secret and tag constants that secretsAndHostsComeFromTheSettings
// writes into the settings, plus a fixed version "2.3" for the URL rows.
VideoApiConfig fixedConfig()
{
    VideoApiConfig config;
    config.mainHost = u"http://main.kavel.test"_s;
    config.statisticsHost = u"http://stat.kavel.test"_s;
    config.apiKey = u"0123456789abcdef0123456789abcdef"_s;
    config.atokenSecret = u"s3cr3t!x"_s;
    config.tagMultiplier = 40503;
    config.tagAddend = 12289;
    config.version = u"2.3"_s;
    return config;
}

// Session values that, with fixedConfig's secret, give kAtoken. The "+" in the nickname checks
// that it reaches the JSON unescaped.
VideoApiUser fixedUser()
{
    VideoApiUser user;
    user.bid = u"10086"_s;
    user.token = u"8300dc5dbe17054882ad0585adb7db2b"_s;
    user.tokenTime = u"1404806400"_s;
    user.nickName = u"小明+战队"_s;
    user.sid = u"58231"_s;
    return user;
}

// A minimal video record. "club" is added only for a valid QVariant, so video() has no club key
// while video(0) has one set to 0.
QVariantMap video(const QVariant &club = QVariant())
{
    QVariantMap detail{
        {u"id"_s, u"50001"_s}, {u"bid"_s, u"30001"_s},     {u"gameid"_s, u"1"_s},
        {u"class"_s, u"jieshuo"_s}, {u"title"_s, u"深渊远征全流程解说"_s},
    };
    if (club.isValid())
        detail.insert(u"club"_s, club);
    return detail;
}

// The atoken of fixedUser under fixedConfig's secret: a lower-case hex digest followed by "@V2",
// sent raw in URLs.
const QString kAtoken = u"42a08f503035fb6dcca716ba60218b01@V2"_s;

// The sample site, a signed-in user of it, and fresh stores.
struct SignedIn {
    test::FreshStart fresh;
    test::TestSite site;

    // Logs in through UserInfo against the sample site and waits up to 5 s for the completion
    // callback, so signed requests afterwards run with that session.
    SignedIn()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        kit::Settings::instance().pointHostsAt(site.baseUrl());
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(u"xiaoming@kavel.test"_s, u"kavel2014"_s, {}, {},
                                                       [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    }
};

// Collects one reply of any kind. calls counts every callback, so a test can check that exactly
// one arrived.
struct Reply {
    int calls = 0;
    QVariant value;
    QByteArray xml;
    int errorCode = 0;

    Model::Success success() { return [this](const QVariant &reply) { ++calls, value = reply; }; }
    Model::XmlSuccess xmlSuccess() { return [this](const QByteArray &bytes) { ++calls, xml = bytes; }; }
    Model::Failure failure() { return [this](const kit::http::Error &error) { ++calls, errorCode = error.code; }; }
    int code() const { return int(kit::intValue(kit::valueAt(value, u"code"_s))); }
    // Runs the event loop until any callback fires, for up to 5 s; it returns false on timeout.
    bool wait() { return QTest::qWaitFor([this] { return calls > 0; }, 5000); }
};

} // namespace

class VideoRequestsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // API URLs join the host and one path built from "_key-" and "_cid-" segments, and the related
    // URL carries no key. Text and numeric ids give the same URL. Statistics metadata is
    // sorted-key JSON, percent-encoded, with appver as "i" plus the version, while flower URLs
    // carry the atoken raw and a bare version. The tag in the plain flower row is 50001 × 40503 +
    // 10086 + 12289 = 2025212878. The club video with id 50002 is exactly 40503 higher and adds
    // "from":"club".
    void requestURLs_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const VideoApiConfig config = fixedConfig();
        const VideoApiUser user = fixedUser();

        QTest::newRow("detail") << Model::detailURL(config, u"50001"_s)
                                << u"http://main.kavel.test/api/kavelApp_action-getCardById_key-0123456789abcdef0123456789abcdef_cid-50001.html"_s;
        QTest::newRow("detail, numeric id") << Model::detailURL(config, 50001)
                                            << u"http://main.kavel.test/api/kavelApp_action-getCardById_key-0123456789abcdef0123456789abcdef_cid-50001.html"_s;
        QTest::newRow("comments") << Model::commentURL(config, u"50001"_s, 2)
                                  << u"http://main.kavel.test/api/kavelApp_action-getComment_key-0123456789abcdef0123456789abcdef_cid-50001_page-2.html"_s;
        QTest::newRow("related, no key") << Model::relatedURL(config, u"50001"_s, 853)
                                         << u"http://main.kavel.test/api/kavelApp_action-xifenAssetRelative_cid-50001_gameid-853.html"_s;
        QTest::newRow("report") << Model::reportURL(config, u"50001"_s)
                                << u"http://main.kavel.test/api/kavelApp_action-reportVideo_key-0123456789abcdef0123456789abcdef_cid-50001.html"_s;
        QTest::newRow("play statistics") << Model::playbackURL(config, video())
                                         << u"http://stat.kavel.test/app/www/apps/InfoForPlaySet.php?&metadata=%7B%22bid%22%3A%2230001%22%2C%22gameid%22%3A%221%22%2C%22id%22%3A%2250001%22%2C%22type%22%3A%222%22%7D&get_stats=1&appver=i2.3"_s;
        QTest::newRow("flowers, version bare") << Model::flowerURL(config, 3, video(0), user)
                                               << u"http://main.kavel.test/bus/property/sendFlower.php?metadata=%7B%22bid%22%3A%2210086%22%2C%22id%22%3A%2250001%22%2C%22num%22%3A3%2C%22page%22%3A1%2C%22tag%22%3A2025212878%2C%22type%22%3A2%7D&atoken=42a08f503035fb6dcca716ba60218b01@V2&appver=2.3"_s;
        QVariantMap club = video(u"1"_s);
        club.insert(u"id"_s, u"50002"_s);
        QTest::newRow("flowers, club video") << Model::flowerURL(config, 1, club, user)
                                             << u"http://main.kavel.test/bus/property/sendFlower.php?metadata=%7B%22bid%22%3A%2210086%22%2C%22from%22%3A%22club%22%2C%22id%22%3A%2250002%22%2C%22num%22%3A1%2C%22page%22%3A1%2C%22tag%22%3A2025253381%2C%22type%22%3A2%7D&atoken=42a08f503035fb6dcca716ba60218b01@V2&appver=2.3"_s;
        QTest::newRow("follow") << Model::followURL(config, u"30001"_s, user)
                                << u"http://main.kavel.test/app/www/apps/subscribe.php?action=addSubscribe&bid=30001&atoken=42a08f503035fb6dcca716ba60218b01@V2"_s;
        QTest::newRow("comment post") << Model::commentPostURL(config) << u"http://main.kavel.test/bus/comment/insert.php"_s;
    }

    void requestURLs()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    // Any id that would add a query, path, segment or pair, or that is negative, missing or empty,
    // makes the builder return an empty string.
    void outsideIdsThatWouldChangeTheURLAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        const VideoApiConfig config = fixedConfig();
        QTest::newRow("query in id") << Model::detailURL(config, u"50001.html?x=1"_s);
        QTest::newRow("path in id") << Model::commentURL(config, u"../../admin"_s, 1);
        QTest::newRow("segment in id") << Model::reportURL(config, u"1_key-0"_s);
        QTest::newRow("negative id") << Model::detailURL(config, u"-1"_s);
        QTest::newRow("no id") << Model::detailURL(config, QVariant());
        QTest::newRow("empty id") << Model::detailURL(config, u""_s);
        QTest::newRow("game id with a pair") << Model::relatedURL(config, u"50001"_s, u"1&bid=2"_s);
        QTest::newRow("no game id") << Model::relatedURL(config, u"50001"_s, QVariant());
        QTest::newRow("uploader id with a pair") << Model::followURL(config, u"30001&bid=1"_s, fixedUser());
    }

    void outsideIdsThatWouldChangeTheURLAreRefused()
    {
        QFETCH(QString, url);
        QVERIFY(url.isEmpty());
    }

    void atokenVectors_data()
    {
        QTest::addColumn<QString>("bid");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("tokenTime");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expected");
        // MD5(bid + token + tokenTime + secret) + "@V2", computed apart from this code.
        QTest::newRow("session") << u"10086"_s << u"8300dc5dbe17054882ad0585adb7db2b"_s << u"1404806400"_s
                                 << u"s3cr3t!x"_s << kAtoken;
        QTest::newRow("bundle secret") << u"10086"_s << u"tok"_s << u"1400000000"_s << u"k7Qp2xWd"_s
                                       << u"48aa2f7febad2f578b88b792c01e43d2@V2"_s;
        QTest::newRow("signed out") << QString() << QString() << QString() << u"k7Qp2xWd"_s
                                    << u"3a9002d919719dfea0df8ce4c679b3a3@V2"_s;
    }

    // The computed atoken must match the expected vector for each row.
    void atokenVectors()
    {
        QFETCH(QString, bid);
        QFETCH(QString, token);
        QFETCH(QString, tokenTime);
        QFETCH(QString, secret);
        QFETCH(QString, expected);
        const QString atoken = Model::atokenFor(bid, token, tokenTime, secret);
        QCOMPARE(atoken, expected);
        // 35 characters: a 32-digit hex digest plus "@V2".
        QCOMPARE(atoken.size(), 35);
    }

    // The tag is videoId × multiplier + userBid + addend, computed in 64 bits. The rows show the
    // video id read as a 32-bit int: over-long text saturates at 2147483647, text that is not a
    // number reads 0, and qint64 4294967297 keeps only its low 32 bits, giving 1. So 2147483647 ×
    // 40503 + 10086 + 12289 = 86979530176816, and -2147483648 gives -86979530172569.
    void flowerTag_data()
    {
        QTest::addColumn<QVariant>("videoId");
        QTest::addColumn<QString>("userBid");
        QTest::addColumn<qint64>("expected");
        const qint64 m = 40503, a = 12289;
        QTest::newRow("zero and zero is the addend") << QVariant(0) << u"0"_s << a;
        QTest::newRow("text ids") << QVariant(u"50001"_s) << u"10086"_s << 50001 * m + 10086 + a;
        QTest::newRow("above 2^31") << QVariant(2147483647) << u"10086"_s << qint64(86979530176816);
        QTest::newRow("not a number reads 0") << QVariant(u"abc"_s) << u"10086"_s << 10086 + a;
        QTest::newRow("long text saturates") << QVariant(u"99999999999"_s) << u"1"_s << 2147483647 * m + 1 + a;
        QTest::newRow("wide number keeps 32 bits") << QVariant(qint64(4294967297)) << u"1"_s << m + 1 + a;
        QTest::newRow("negative") << QVariant(u"-2147483648"_s) << u"10086"_s << qint64(-86979530172569);
    }

    void flowerTag()
    {
        QFETCH(QVariant, videoId);
        QFETCH(QString, userBid);
        QFETCH(qint64, expected);
        QCOMPARE(Model::flowerTag(fixedConfig(), videoId, userBid), expected);
    }

    // A tag above 2^31 must reach the JSON as a plain integer, not quoted or in exponent form.
    void largeTagIsABareJsonNumber()
    {
        QVariantMap detail = video(0);
        detail.insert(u"id"_s, 2147483647);
        VideoApiUser user = fixedUser();
        const QByteArray json = kit::toJson(Model::flowerMetadata(fixedConfig(), 1, detail, user));
        QVERIFY2(json.contains("\"tag\":86979530176816,"), json.constData());
    }

    // Only 1 or "1" marks a club video; 0, missing, 2 and "x" leave "from" out. In every case num
    // stays an int and type is the number 2.
    void clubVideosSayWhereTheFlowersCameFrom_data()
    {
        QTest::addColumn<QVariant>("club");
        QTest::addColumn<bool>("fromClub");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("\"1\"") << QVariant(u"1"_s) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("\"x\"") << QVariant(u"x"_s) << false;
    }

    void clubVideosSayWhereTheFlowersCameFrom()
    {
        QFETCH(QVariant, club);
        QFETCH(bool, fromClub);
        const QVariantMap metadata = Model::flowerMetadata(fixedConfig(), 2, video(club), fixedUser());
        QCOMPARE(metadata.contains(u"from"_s), fromClub);
        if (fromClub)
            QCOMPARE(metadata.value(u"from"_s), QVariant(u"club"_s));
        QCOMPARE(metadata.value(u"num"_s).typeId(), QMetaType::Int);
        QCOMPARE(metadata.value(u"type"_s), QVariant(2));
    }

    // Metadata is compact sorted-key JSON with non-ASCII, "&" and "+" written raw, and "replyID"
    // appears only when a reply id is given. The form keeps the order atoken, metadata, mobile,
    // appver, and appver is prefixed with "i".
    void commentForm_data()
    {
        QTest::addColumn<QVariant>("replyId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("metadata");
        QTest::newRow("comment") << QVariant() << u"好看！& 666"_s
                                 << uR"({"asset_bid":"30001","asset_gameid":"1","bid":"10086","cid":"50001","comment":"好看！& 666","nick":"小明+战队","sid":"58231","type":2,"word_class":"jieshuo"})"_s;
        QTest::newRow("reply") << QVariant(u"700105"_s) << u"回复阿狸：同感"_s
                               << uR"({"asset_bid":"30001","asset_gameid":"1","bid":"10086","cid":"50001","comment":"回复阿狸：同感","nick":"小明+战队","replyID":"700105","sid":"58231","type":2,"word_class":"jieshuo"})"_s;
    }

    void commentForm()
    {
        QFETCH(QVariant, replyId);
        QFETCH(QString, text);
        QFETCH(QString, metadata);
        const kit::http::Pairs expected{
            {u"atoken"_s, kAtoken},
            {u"metadata"_s, metadata},
            {u"mobile"_s, u"1"_s},
            {u"appver"_s, u"i2.3"_s},
        };
        QCOMPARE(Model::commentForm(fixedConfig(), text, video(), replyId, fixedUser()), expected);
    }

    // Null values such as a missing sid or nickname are left out of the metadata rather than sent
    // empty.
    void valuesTheRecordLacksAreLeftOut()
    {
        VideoApiUser user = fixedUser();
        user.sid = QVariant();
        user.nickName = QString();
        const QVariantMap metadata = Model::commentMetadata(u"hi"_s, video(), QVariant(), user);
        QVERIFY(!metadata.contains(u"sid"_s));
        QVERIFY(!metadata.contains(u"nick"_s));
        QVERIFY(!metadata.contains(u"replyID"_s));
        QCOMPARE(metadata.value(u"bid"_s), QVariant(u"10086"_s));
        // Statistics send "type" as a text, comments and flowers as a number.
        QCOMPARE(Model::playbackMetadata(video()).value(u"type"_s), QVariant(u"2"_s));
        QCOMPARE(metadata.value(u"type"_s), QVariant(2));
    }

    // fromSettings reads each value under the key set here; the version is not set, yet it still
    // comes back non-empty.
    void secretsAndHostsComeFromTheSettings()
    {
        kit::Context context;
        auto &settings = kit::Settings::instance();
        settings.pointHostsAt(u"http://main.kavel.test"_s);
        settings.setValue(u"statisticsHost"_s, u"http://stat.kavel.test"_s);
        settings.setValue(u"videoAPIKey"_s, u"0123456789abcdef0123456789abcdef"_s);
        settings.setValue(u"atokenSecret"_s, u"s3cr3t!x"_s);
        settings.setValue(u"flowerTagMultiplier"_s, 40503);
        settings.setValue(u"flowerTagAddend"_s, 12289);
        const VideoApiConfig config = VideoApiConfig::fromSettings();

        const VideoApiConfig fixed = fixedConfig();
        QCOMPARE(config.mainHost, fixed.mainHost);
        QCOMPARE(config.statisticsHost, fixed.statisticsHost);
        QCOMPARE(config.apiKey, fixed.apiKey);
        QCOMPARE(config.atokenSecret, fixed.atokenSecret);
        QCOMPARE(config.tagMultiplier, fixed.tagMultiplier);
        QCOMPARE(config.tagAddend, fixed.tagAddend);
        QVERIFY(!config.version.isEmpty());
    }

    // Runs each request against the sample site. The text id returns a map and numeric id 50002 an
    // array. Comment pages 1, 3 and 4 hold 10, 3 and 0 entries. A report with the configured key
    // gets code 1, while a key of zeros gets -1. Statistics are sent exactly once with type as
    // text, and the subtitle file named in the detail reply is fetched as raw XML.
    void videoApiAgainstTheSite()
    {
        SignedIn app;

        Reply detail;
        Model::requestVideoDetailInfoWithVideoId(nullptr, u"50001"_s, detail.success(), detail.failure());
        QVERIFY(detail.wait());
        QCOMPARE(kit::stringValue(kit::valueAt(detail.value, u"title"_s)), u"深渊远征全流程解说：第一章 冰封王座"_s);

        Reply array;
        Model::requestVideoDetailInfoWithVideoId(nullptr, 50002, array.success(), array.failure());
        QVERIFY(array.wait());
        QCOMPARE(kit::stringValue(kit::valueAt(kit::valueAt(array.value, 0), u"id"_s)), u"50002"_s);

        for (const auto &[page, count] : {std::pair{1, 10}, {3, 3}, {4, 0}}) {
            Reply comments;
            Model::requestVideoCommentWithVideoId(nullptr, u"50001"_s, page, comments.success(), comments.failure());
            QVERIFY(comments.wait());
            QCOMPARE(kit::listValue(kit::valueAt(comments.value, u"list"_s)).size(), count);
        }

        Reply related;
        Model::requestMoreRelatedVideoWithVideoId(nullptr, u"50001"_s, u"1"_s, related.success(), related.failure());
        QVERIFY(related.wait());
        QCOMPARE(kit::listValue(kit::valueAt(related.value, u"video"_s)).size(), 5);

        Reply report;
        Model::requestReportVideoWithVideoId(nullptr, u"50001"_s, report.success(), report.failure());
        QVERIFY(report.wait());
        QCOMPARE(report.code(), 1);

        Reply wrongKey;
        Model::requestWithURLString(
            nullptr, app.site.url(u"/api/kavelApp_action-reportVideo_key-00000000000000000000000000000000_cid-50001.html"_s),
            wrongKey.success(), wrongKey.failure());
        QVERIFY(wrongKey.wait());
        QCOMPARE(wrongKey.code(), -1);

        Reply stats;
        Model::requestSendPlaybackInfoWithVideoInfo(nullptr, kit::mapValue(detail.value), stats.success(), stats.failure());
        QVERIFY(stats.wait());
        QCOMPARE(stats.code(), 0);
        const auto sent = app.site.requests(u"/app/www/apps/InfoForPlaySet.php"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue(u"metadata"_s), uR"({"bid":"30001","gameid":"1","id":"50001","type":"2"})"_s);

        Reply subtitles;
        Model::requestVideoSubtitlesWithInfoFile(nullptr, kit::stringValue(kit::valueAt(detail.value, u"infoFile"_s)),
                                                 subtitles.xmlSuccess(), subtitles.failure());
        QVERIFY(subtitles.wait());
        QVERIFY(subtitles.xml.startsWith("<?xml"));
        QVERIFY(subtitles.xml.contains("<sub "));
    }

    // Refused ids and a file: subtitle path all fail through the failure callback with BadUrl, and
    // nothing reaches the site. The callback arrives later through the event loop, not inside the
    // request call.
    void refusedRequestsFailLikeABadURLAndSendNothing()
    {
        SignedIn app;
        app.site.clearRequests();

        Reply badId;
        Model::requestVideoDetailInfoWithVideoId(nullptr, u"1.html?admin=1"_s, badId.success(), badId.failure());
        Reply badUploader;
        Model::requestFollowTA(nullptr, u"30001&bid=1"_s, badUploader.success(), badUploader.failure());
        Reply localFile;
        Model::requestVideoSubtitlesWithInfoFile(nullptr, u"file:///etc/passwd"_s, localFile.xmlSuccess(), localFile.failure());
        QCOMPARE(badId.calls, 0); // never inside the call
        for (Reply *reply : {&badId, &badUploader, &localFile}) {
            QVERIFY(reply->wait());
            QCOMPARE(reply->calls, 1);
            QCOMPARE(reply->errorCode, int(kit::http::BadUrl));
        }
        QCOMPARE(app.site.requestCount(), 0);
    }

    // Each signed request passes the site's check. The flower reply reports the count used, and
    // the flower count in UserInfo drops from 25 to 22. Following the same uploader twice gets
    // 8401 the second time, and after following, a flower reply reports isTfans 1. A comment is
    // sent by POST with mobile set to 1 and the sid inside its metadata.
    void signedActionsAreAcceptedByTheSite()
    {
        SignedIn app;
        const QVariantMap detail = video(0);

        Reply flowers;
        Model::requestSendFlower(nullptr, 3, detail, flowers.success(), flowers.failure());
        QVERIFY(flowers.wait());
        QCOMPARE(flowers.code(), 0);
        QCOMPARE(kit::intValue(kit::valueAtPath(flowers.value, {u"data"_s, u"useNum"_s})), 3);
        QCOMPARE(kit::intValue(kit::valueAt(flowers.value, u"isTfans"_s)), 0);
        QCOMPARE(app.site.requests(u"/bus/property/sendFlower.php"_s).first().queryValue(u"appver"_s),
                 VideoApiConfig::fromSettings().version);
        QTRY_COMPARE_WITH_TIMEOUT(UserInfo::sharedInfo().flower(), u"22"_s, 2000); // the site's new "f" cookie

        Reply follow;
        Model::requestFollowTA(nullptr, u"30001"_s, follow.success(), follow.failure());
        QVERIFY(follow.wait());
        QCOMPARE(follow.code(), 0);
        Reply again;
        Model::requestFollowTA(nullptr, u"30001"_s, again.success(), again.failure());
        QVERIFY(again.wait());
        QCOMPARE(again.code(), 8401);

        Reply fanFlowers;
        Model::requestSendFlower(nullptr, 1, detail, fanFlowers.success(), fanFlowers.failure());
        QVERIFY(fanFlowers.wait());
        QCOMPARE(kit::intValue(kit::valueAt(fanFlowers.value, u"isTfans"_s)), 1);

        Reply comment;
        Model::requestReplyComment(nullptr, u"讲得真好 & 谢谢"_s, detail, QVariant(), comment.success(), comment.failure());
        QVERIFY(comment.wait());
        QCOMPARE(comment.code(), 0);
        QCOMPARE(kit::stringValue(kit::valueAtPath(comment.value, {u"data"_s, u"comment"_s})), u"讲得真好 & 谢谢"_s);
        const auto posted = app.site.requests(u"/bus/comment/insert.php"_s);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().method, u"POST"_s);
        QCOMPARE(posted.first().formValue(u"mobile"_s), u"1"_s);
        QVERIFY(posted.first().formValue(u"metadata"_s).contains(u"\"sid\":\"58231\""_s));

        Reply reply;
        Model::requestReplyComment(nullptr, u"回复暴走萌新：同感"_s, detail, u"700102"_s, reply.success(), reply.failure());
        QVERIFY(reply.wait());
        QCOMPARE(kit::stringValue(kit::valueAt(reply.value, u"msg"_s)), u"回复成功"_s);
    }

    // The site compares the atoken exactly. An upper-case digest or a percent-encoded "@" is
    // refused with 9001 even though the altered token arrives as sent, and the flower count stays
    // at 25.
    void anAtokenInAnotherFormIsRefusedByTheSite_data()
    {
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("upper-case digest") << true << u"@V2"_s;
        QTest::newRow("escaped @") << false << u"%40V2"_s;
    }

    void anAtokenInAnotherFormIsRefusedByTheSite()
    {
        QFETCH(bool, upperCase);
        QFETCH(QString, suffix);
        SignedIn app;
        // Drops the trailing "@V2", keeping the 32-digit digest.
        const QString digest = Model::atoken().left(32);
        const QString variant = (upperCase ? digest.toUpper() : digest) + suffix;

        Reply flowers;
        Model::requestWithURLString(
            nullptr, Model::flowerURL(VideoApiConfig::fromSettings(), 1, video(0), VideoApiUser::current())
                .replace(Model::atoken(), variant),
            flowers.success(), flowers.failure());
        QVERIFY(flowers.wait());
        QCOMPARE(flowers.code(), 9001);
        QCOMPARE(app.site.requests(u"/bus/property/sendFlower.php"_s).first().target.contains(variant), true);
        QCOMPARE(UserInfo::sharedInfo().flower(), u"25"_s);
    }

    // The secret is read from the settings each time atoken() runs, so switching it around a
    // single call signs one token with the wrong secret. Restoring it before building the URL
    // leaves everything else correct, and replace then swaps in the forged token, which the site
    // refuses with 9001.
    void aWrongSignatureIsRefusedByTheSite()
    {
        SignedIn app;
        // The client signs with another secret than the site checks with.
        const QString good = kit::Settings::instance().string(u"atokenSecret"_s);
        kit::Settings::instance().setValue(u"atokenSecret"_s, u"wrong!!!"_s);
        const QString forged = Model::atoken();
        kit::Settings::instance().setValue(u"atokenSecret"_s, good);

        Reply flowers;
        Model::requestWithURLString(
            nullptr, Model::flowerURL(VideoApiConfig::fromSettings(), 1, video(0), VideoApiUser::current())
                .replace(Model::atoken(), forged),
            flowers.success(), flowers.failure());
        QVERIFY(flowers.wait());
        QCOMPARE(flowers.code(), 9001);
        QCOMPARE(UserInfo::sharedInfo().flower(), u"25"_s);
    }
};

KAVEL_TEST(VideoRequestsTest)
#include "tst_video_requests.moc"
