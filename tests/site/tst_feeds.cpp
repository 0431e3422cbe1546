/*
 * Checks the feeds the sample site serves to the video grid. Each test fetches them through
 * sitefetch::fetch, on a fresh client waited for up to 5 s, and parses the body as JSON. Each test
 * starts its own test::TestSite, so URLs inside the replies are compared against site.url of that
 * same site. The home feed is paged through homePage, and several tests walk those pages to count
 * videos and to follow the picture URLs they name.
 */
#include "SiteFetch.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "kit/http/Reachability.h"

#include <QImage>
#include <QUrl>
#include <QSet>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using sitefetch::fetch;

namespace {

QVariant json(const test::TestSite &site, const QString &path)
{
    // A missing or unparsable body gives an invalid QVariant.
    return kit::parseJson(fetch(site.url(path)).response.data).value_or(QVariant());
}

QString homePage(int page)
{
    return u"/api/kavelApp_action-index_gameId-1_appver-i1.0_page-%1.html"_s.arg(page);
}

} // namespace

// The feeds the video grid shows: the home feed, an uploader's cards, a game's top list, the
// lists the carousel points to, and the covers and avatars of every video.
class FeedsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set once for the whole class, before any request.
    void initTestCase() { kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi); }

    void homeFeedPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("videos");
        QTest::addColumn<bool>("header");
        // Pages hold 10 videos, page 4 holds the last 4 and page 5 holds none, 34 in all. Only
        // page 1 carries the focus and stick lists.
        QTest::newRow("1") << 1 << 10 << true;
        QTest::newRow("2") << 2 << 10 << false;
        QTest::newRow("3") << 3 << 10 << false;
        QTest::newRow("4, short") << 4 << 4 << false;
        QTest::newRow("5, past the end") << 5 << 0 << false;
    }

    void homeFeedPages()
    {
        QFETCH(int, page);
        QFETCH(int, videos);
        QFETCH(bool, header);
        test::TestSite site;
        const QVariant reply = json(site, homePage(page));
        QCOMPARE(kit::listValue(kit::valueAt(reply, u"video"_s)).size(), videos);
        QCOMPARE(kit::isList(kit::valueAt(reply, u"focus"_s)), header);
        QCOMPARE(kit::isList(kit::valueAt(reply, u"stick"_s)), header);
    }

    void theCarouselHasEveryLinkType()
    {
        test::TestSite site;
        const QVariant reply = json(site, homePage(1));
        QSet<qint64> types;
        for (const QVariant &entry : kit::listValue(kit::valueAt(reply, u"focus"_s))) {
            // Every type is collected and the set must match exactly, so a missing type fails and
            // so does an extra one.
            types << kit::intValue(kit::valueAt(entry, u"type"_s));
            const QString info = kit::stringValue(kit::valueAt(entry, u"info"_s));
            // Links travel percent-encoded, pointing back at this site.
            if (kit::intValue(kit::valueAt(entry, u"type"_s)) == 5)
                QCOMPARE(info, QString::fromLatin1(QUrl::toPercentEncoding(site.url(u"/mobile/news_action-detail_id-301.html"_s))));
        }
        QCOMPARE(types, (QSet<qint64>{1, 2, 3, 4, 5, 6, 8, 11}));
        QStringList labels;
        for (const QVariant &row : kit::listValue(kit::valueAt(reply, u"stick"_s)))
            labels << kit::describe(kit::valueAt(row, u"type"_s));
        QCOMPARE(labels, (QStringList{u"11"_s, u"3"_s, u"5"_s}));
    }

    void videosCarryTheirUploader()
    {
        test::TestSite site;
        const QVariant first = kit::valueAt(kit::valueAt(json(site, homePage(1)), u"video"_s), 0);
        QCOMPARE(kit::stringValue(kit::valueAt(first, u"id"_s)), u"50001"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(first, u"nickname"_s)), u"星火解说·小鱼"_s);
        QCOMPARE(kit::intValue(kit::valueAt(first, u"fansCount"_s)), 8820);
        QCOMPARE(kit::stringValue(kit::valueAt(first, u"userPic"_s)), site.url(u"/static/avatar/30001.png"_s));
        QCOMPARE(kit::stringValue(kit::valueAt(first, u"big"_s)), site.url(u"/static/thumb/50001.jpg"_s));
    }

    // Every cover and avatar the feeds name is a real picture, and no two covers are the same.
    void everyPictureIsARealImageOfItsOwn()
    {
        test::TestSite site;
        QSet<QByteArray> covers;
        // Pages 1 to 4 hold 10+10+10+4 = 34 videos. Collecting the cover bytes in a set and
        // expecting 34 shows that no two covers are byte-identical.
        for (int page = 1; page <= 4; ++page) {
            for (const QVariant &video : kit::listValue(kit::valueAt(json(site, homePage(page)), u"video"_s))) {
                const QByteArray cover = fetch(kit::stringValue(kit::valueAt(video, u"big"_s))).response.data;
                QVERIFY(!QImage::fromData(cover).isNull());
                // Each cover must decode and measure 192 by 120.
                QCOMPARE(QImage::fromData(cover).size(), QSize(192, 120));
                covers << cover;
                // Avatars only need to decode. They are not added to the set, so two videos may
                // share one.
                QVERIFY(!QImage::fromData(fetch(kit::stringValue(kit::valueAt(video, u"userPic"_s))).response.data).isNull());
            }
        }
        QCOMPARE(covers.size(), 34);
    }

    void anUploadersCards()
    {
        test::TestSite site;
        const QString path = u"/api/user_action-card_key-3a7d0e5b9c2f6814ad07e3c5b1f9a26d_bid-30001_page-%1.html"_s;
        const QVariant page1 = json(site, path.arg(1));
        QVERIFY(kit::isList(page1));
        // Page 1 holds 7 cards, all for bid 30001, and page 2 is empty.
        QCOMPARE(kit::listValue(page1).size(), 7);
        for (const QVariant &card : kit::listValue(page1))
            QCOMPARE(kit::stringValue(kit::valueAt(card, u"bid"_s)), u"30001"_s);
        QCOMPARE(kit::listValue(json(site, path.arg(2))).size(), 0);
        // A wrong key gets the site's refusal, not the cards.
        const QVariant refused = json(site, u"/api/user_action-card_key-00000000000000000000000000000000_bid-30001_page-1.html"_s);
        QCOMPARE(kit::intValue(kit::valueAt(refused, u"code"_s)), -1);
    }

    void aGamesTopListIsMostPlayedFirst()
    {
        test::TestSite site;
        const QString path =
            u"/api/kavelApp_action-top_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_menuid-2_type-click_time-day_gameId-1_appver-i1.0_page-%1.html"_s;
        const QVariantList page1 = kit::listValue(kit::valueAt(json(site, path.arg(1)), u"video"_s));
        QCOMPARE(page1.size(), 10);
        // Starting from the largest qint64 lets the first video pass. Each following click count
        // must not exceed the one before it, so ties are allowed.
        qint64 previous = std::numeric_limits<qint64>::max();
        for (const QVariant &video : page1) {
            QCOMPARE(kit::stringValue(kit::valueAt(video, u"gameid"_s)), u"1"_s);
            QVERIFY(kit::intValue(kit::valueAt(video, u"click"_s)) <= previous);
            previous = kit::intValue(kit::valueAt(video, u"click"_s));
        }
        // Page 2 adds 3 more, 13 videos for game 1 in all.
        QCOMPARE(kit::listValue(kit::valueAt(json(site, path.arg(2)), u"video"_s)).size(), 3);
    }

    // A feed's video has a detail too: the clip's, under the video's own names.
    void aFeedVideosDetail()
    {
        test::TestSite site;
        const QVariant detail =
            json(site, u"/api/kavelApp_action-getCardById_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_cid-51004.html"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(detail, u"id"_s)), u"51004"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(detail, u"title"_s)), u"疾风跑酷极限操作合集 第12期"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(detail, u"nickname"_s)), u"跑酷少女阿狸"_s);
        // Card 51004 points its media and subtitles at the 50001 files, while id, title and
        // nickname stay the video's own. No duration is given.
        QCOMPARE(kit::stringValue(kit::valueAt(detail, u"flv"_s)), site.url(u"/media/hc/50001.mp4"_s));
        QCOMPARE(kit::stringValue(kit::valueAt(detail, u"infoFile"_s)), site.url(u"/subtitles/50001.xml"_s));
        QVERIFY(!kit::valueAt(detail, u"duration"_s).isValid());
        const QVariant missing =
            json(site, u"/api/kavelApp_action-getCardById_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_cid-59999.html"_s);
        QCOMPARE(kit::stringValue(kit::valueAt(missing, u"msg"_s)), u"视频不存在"_s);
    }

    void theCarouselsLists()
    {
        test::TestSite site;
        const QVariant games = json(site, u"/api/kavelApp_action-gameList_gameId-24_appver-i1.0_page-1.html"_s);
        // Game 24's list has 9 videos and two focus entries, and the first entry's picture is
        // served by this site.
        QCOMPARE(kit::listValue(kit::valueAt(games, u"video"_s)).size(), 9);
        QCOMPARE(kit::listValue(kit::valueAt(games, u"focus"_s)).size(), 2);
        QCOMPARE(kit::stringValue(kit::valueAt(kit::valueAt(kit::valueAt(games, u"focus"_s), 0), u"pic"_s)),
                 site.url(u"/static/focus/3.jpg"_s));
        const QVariant uploader = json(site, u"/api/kavelApp_action-userList_bid-30006_appver-i1.0_page-1.html"_s);
        // The list for uploader 30006 holds 7 videos.
        QCOMPARE(kit::listValue(kit::valueAt(uploader, u"video"_s)).size(), 7);
    }
};

KAVEL_TEST(FeedsTest)
#include "tst_feeds.moc"
