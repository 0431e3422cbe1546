/*
 * Table-driven checks of the static rules behind the browse grid, none of which touch the network.
 * They cover play-count text, header and pinned-row geometry, how a focus entry's numeric type
 * maps to carousel and pinned-row actions, labels and colours, and how types and info strings are
 * read. Further rows check how list URLs are built from ids, with unsafe ids refused, how a list
 * title is chosen, and how a feed reply is filtered and capped. The URL tests write mainWebHost
 * into the shared settings before each call, so the expected URLs start with that host. A
 * FreshStart is emplaced before each test function and reset after it.
 */
#include "support/TestSupport.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "video/browse/CollectionHeaderView.h"
#include "video/browse/FocusEntryType.h"
#include "video/browse/HomeFeedPage.h"
#include "video/browse/UserListViewController.h"
#include "video/browse/VideoCollectionCell.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using Action = FocusLinks::Action;

// Registers the action enum so it can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(FocusLinks::Action)

class GridRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void playCountText_data()
    {
        QTest::addColumn<qint64>("click");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << u"0"_s;
        QTest::newRow("small") << qint64(321) << u"321"_s;
        QTest::newRow("99999") << qint64(99999) << u"99999"_s;
        // Up to 100000 the count prints whole. Above that it is shown in units of 10000 with one
        // decimal, rounded rather than cut: 123456 gives 12.3456 and so 12.3, while 2345678 gives
        // 234.5678 and so 234.6.
        QTest::newRow("100000 stays whole") << qint64(100000) << u"100000"_s;
        QTest::newRow("100001 in ten-thousands") << qint64(100001) << u"10.0万"_s;
        QTest::newRow("123456") << qint64(123456) << u"12.3万"_s;
        QTest::newRow("millions") << qint64(2345678) << u"234.6万"_s;
    }

    void playCountText()
    {
        QFETCH(qint64, click);
        QFETCH(QString, text);
        QCOMPARE(VideoCollectionCell::playCountText(click), text);
    }

    void headerSize_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("stick");
        QTest::addColumn<QSizeF>("size");
        // On a phone the width is 320 whatever width is passed. A carousel alone adds 145 and
        // three pinned rows alone add 85, but together they make 220, so rows under a carousel add
        // only 75. On a tablet the 768 passed is used and the height is 0 even with both parts.
        QTest::newRow("phone, nothing") << false << 0 << 0 << QSizeF(320, 0);
        QTest::newRow("phone, carousel only") << false << 4 << 0 << QSizeF(320, 145);
        QTest::newRow("phone, three rows only") << false << 0 << 3 << QSizeF(320, 85);
        QTest::newRow("phone, carousel and three rows") << false << 2 << 3 << QSizeF(320, 220);
        QTest::newRow("tablet, carousel and rows") << true << 2 << 3 << QSizeF(768, 0);
    }

    void headerSize()
    {
        QFETCH(bool, tablet);
        QFETCH(int, focus);
        QFETCH(int, stick);
        QFETCH(QSizeF, size);
        QCOMPARE(CollectionHeaderView::sizeFor(tablet, 768, focus, stick), size);
    }

    void pinnedRowFrames()
    {
        // Labels sit at x 10, 40 wide and 25 high, one row per 25 points below y 14 plus the
        // offset. Row 2 at offset 0 gives 14 + 50 = 64, and row 1 at offset 135 gives 14 + 25 +
        // 135 = 174.
        QCOMPARE(CollectionHeaderView::rowLabelFrame(0, 0), QRectF(10, 14, 40, 25));
        QCOMPARE(CollectionHeaderView::rowLabelFrame(0, 2), QRectF(10, 64, 40, 25));
        QCOMPARE(CollectionHeaderView::rowLabelFrame(135, 1), QRectF(10, 174, 40, 25));
        // The button starts where the label ends, at x 50, and takes the width passed. For row 2
        // at offset 135 it lands at y 200, one point below its label's 199.
        QCOMPARE(CollectionHeaderView::rowButtonFrame(135, 2, 120), QRectF(50, 200, 120, 25));
    }

    void linkDispatch_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Action>("carousel");
        QTest::addColumn<Action>("stick");
        QTest::addColumn<QString>("label");
        // Only types 3 and 11 act from a pinned row, and each of them also has a bracketed label.
        // Types 1, 2, 4, 5 and 8 act only in the carousel. Types 6, 7, 9 and 10, and a missing
        // type read as 0, do nothing in either place.
        QTest::newRow("1 browser") << 1 << Action::SystemBrowser << Action::None << QString();
        QTest::newRow("2 game list") << 2 << Action::UserList << Action::None << QString();
        QTest::newRow("3 video") << 3 << Action::Video << Action::Video << u"[视频]"_s;
        QTest::newRow("4 uploader list") << 4 << Action::UserList << Action::None << QString();
        QTest::newRow("5 web page") << 5 << Action::WebPage << Action::None << QString();
        QTest::newRow("6") << 6 << Action::None << Action::None << QString();
        QTest::newRow("7") << 7 << Action::None << Action::None << QString();
        QTest::newRow("8 points mall") << 8 << Action::PointsMall << Action::None << QString();
        QTest::newRow("9") << 9 << Action::None << Action::None << QString();
        QTest::newRow("10") << 10 << Action::None << Action::None << QString();
        QTest::newRow("11 news") << 11 << Action::WebPage << Action::WebPage << u"[资讯]"_s;
        QTest::newRow("0 (missing)") << 0 << Action::None << Action::None << QString();
    }

    void linkDispatch()
    {
        QFETCH(int, type);
        QFETCH(Action, carousel);
        QFETCH(Action, stick);
        QFETCH(QString, label);
        QCOMPARE(FocusLinks::carouselAction(type), carousel);
        QCOMPARE(FocusLinks::stickAction(type), stick);
        QCOMPARE(FocusLinks::stickLabelText(type), label);
    }

    void rowLabelColours()
    {
        // The two labelled types use distinct colours, pinned here to exact RGB values.
        QCOMPARE(FocusLinks::stickLabelColor(11), QColor(160, 118, 1));
        QCOMPARE(FocusLinks::stickLabelColor(3), QColor(0, 130, 213));
    }

    void entryTypes_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<int>("read");
        // Numbers and numeric text are read as the type; other text and a missing key read 0.
        // 4294967297 is 2^32 + 1, which would wrap to 1 if cut to 32 bits, so it must read 0
        // instead.
        QTest::newRow("number") << QVariant(11) << 11;
        QTest::newRow("numeric text") << QVariant(u"3"_s) << 3;
        QTest::newRow("text") << QVariant(u"video"_s) << 0;
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("too large to be a type") << QVariant(qint64(4294967297)) << 0;
    }

    void entryTypes()
    {
        QFETCH(QVariant, type);
        QFETCH(int, read);
        QVariantMap entry;
        // The missing row leaves the key out of the map entirely rather than storing an invalid
        // QVariant under it.
        if (type.isValid())
            entry.insert(u"type"_s, type);
        QCOMPARE(FocusLinks::typeOf(entry), read);
    }

    void infoDecoding_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("used");
        // Types 5 and 11 percent-decode their info, including multibyte UTF-8 escapes. A malformed
        // escape hands back the raw string instead of failing. Type 3 info passes through
        // undecoded, so a video id containing %20 stays as it is.
        QTest::newRow("web page decoded") << 5 << u"http%3A%2F%2Fa.test%2F%E8%B5%84%E8%AE%AF"_s
                                          << u"http://a.test/资讯"_s;
        QTest::newRow("bad escape kept raw") << 11 << u"http://a.test/%zz"_s << u"http://a.test/%zz"_s;
        QTest::newRow("video id left alone") << 3 << u"50%2001"_s << u"50%2001"_s;
    }

    void infoDecoding()
    {
        QFETCH(int, type);
        QFETCH(QString, info);
        QFETCH(QString, used);
        QCOMPARE(FocusLinks::decodedInfo(type, info), used);
    }

    void uploaderCardURL_data()
    {
        QTest::addColumn<QVariant>("bid");
        QTest::addColumn<QString>("url");
        // The bid goes between this fixed prefix and "_page-". Only a whole number, given as a
        // number or as numeric text, yields a URL; a path, a query or a fraction yields nullopt.
        const QString prefix = u"http://main.test/api/user_action-card_key-3a7d0e5b9c2f6814ad07e3c5b1f9a26d_bid-"_s;
        QTest::newRow("number") << QVariant(30001) << prefix + u"30001_page-"_s;
        QTest::newRow("numeric text") << QVariant(u"123"_s) << prefix + u"123_page-"_s;
        QTest::newRow("a path in it") << QVariant(u"1/../../admin"_s) << QString();
        QTest::newRow("a query in it") << QVariant(u"7&key=x"_s) << QString();
        QTest::newRow("fraction") << QVariant(1.5) << QString();
        QTest::newRow("missing") << QVariant() << QString();
    }

    void uploaderCardURL()
    {
        QFETCH(QVariant, bid);
        QFETCH(QString, url);
        kit::Settings::instance().setValue(u"mainWebHost"_s, u"http://main.test"_s);
        // value_or turns nullopt into an empty string, so refused ids compare equal to the empty
        // expected URL.
        QCOMPARE(UserListViewController::userCardURL(bid).value_or(QString()), url);
    }

    void gameTopListURL_data()
    {
        QTest::addColumn<QVariant>("gameId");
        QTest::addColumn<QString>("url");
        QTest::newRow("number") << QVariant(853)
                                << u"http://main.test/api/kavelApp_action-top_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_menuid-2_type-click_time-day_gameId-853_appver-i1.0_page-"_s;
        QTest::newRow("text") << QVariant(u"16"_s)
                              << u"http://main.test/api/kavelApp_action-top_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_menuid-2_type-click_time-day_gameId-16_appver-i1.0_page-"_s;
        // An id that would splice extra path and query text into the URL, and an empty id, both
        // yield no URL.
        QTest::newRow("spliced path") << QVariant(u"1_page-9.html?x="_s) << QString();
        QTest::newRow("empty") << QVariant(u""_s) << QString();
    }

    void gameTopListURL()
    {
        QFETCH(QVariant, gameId);
        QFETCH(QString, url);
        kit::Settings::instance().setValue(u"mainWebHost"_s, u"http://main.test"_s);
        QCOMPARE(UserListViewController::gameTopListURL(gameId).value_or(QString()), url);
    }

    void carouselListURL()
    {
        // The info is percent-decoded, and %25 becomes %. The resulting appver-%s is filled with
        // i1.0, and the trailing %d.html is cut off so that a page number can be appended later.
        QCOMPARE(UserListViewController::focusListURL(
                     u"http%3A%2F%2Fs.test%2Fapi%2FkavelApp_action-userList_bid-30006_appver-%25s_page-%25d.html"_s),
                 std::optional<QString>(u"http://s.test/api/kavelApp_action-userList_bid-30006_appver-i1.0_page-"_s));
        // Unlike decodedInfo, a malformed escape here gives no URL rather than the raw string.
        QCOMPARE(UserListViewController::focusListURL(u"http://s.test/%zz_page-%d.html"_s), std::nullopt);
    }

    void listTitle_data()
    {
        QTest::addColumn<QString>("userTitle");
        QTest::addColumn<int>("focusType");
        QTest::addColumn<QString>("title");
        // With no title given, focus type 2 takes the first item's game, while types 0 and 4 take
        // its nickname. A title that is given wins over both.
        QTest::newRow("game list: the game") << QString() << 2 << u"疾风跑酷"_s;
        QTest::newRow("uploader list: the uploader") << QString() << 0 << u"跑酷少女阿狸"_s;
        QTest::newRow("carousel uploader list") << QString() << 4 << u"跑酷少女阿狸"_s;
        QTest::newRow("a title given wins") << u"本周热门"_s << 2 << u"本周热门"_s;
    }

    void listTitle()
    {
        QFETCH(QString, userTitle);
        QFETCH(int, focusType);
        QFETCH(QString, title);
        const QVariantMap first{{u"game"_s, u"疾风跑酷"_s}, {u"nickname"_s, u"跑酷少女阿狸"_s}};
        QCOMPARE(UserListViewController::titleFor(userTitle, focusType, first), title);
    }

    void pageShapes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("videos");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("stick");
        // Only a dictionary reply whose keys hold arrays yields items. Within each array only
        // dictionaries survive: in the mixed row, "x", 3, null and [] drop out of six items,
        // leaving 2. A non-array value under a key gives 0 for that key.
        QTest::newRow("whole page") << QByteArray(R"({"video":[{"id":1},{"id":2}],"focus":[{"type":3}],"stick":[{}]})")
                                    << 2 << 1 << 1;
        QTest::newRow("not a dictionary") << QByteArray(R"([{"id":1}])") << 0 << 0 << 0;
        QTest::newRow("video not an array") << QByteArray(R"({"video":{"id":1},"focus":"x","stick":7})") << 0 << 0 << 0;
        QTest::newRow("items that are not dictionaries are left out")
            << QByteArray(R"({"video":[{"id":1},"x",3,null,[],{"id":2}]})") << 2 << 0 << 0;
        QTest::newRow("null") << QByteArray("null") << 0 << 0 << 0;
    }

    void pageShapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, videos);
        QFETCH(int, focus);
        QFETCH(int, stick);
        // A parse failure becomes an invalid QVariant, so fromReply is also exercised with no
        // value at all.
        const HomeFeedPage page = HomeFeedPage::fromReply(kit::parseJson(json).value_or(QVariant()));
        QCOMPARE(page.video.size(), videos);
        QCOMPARE(page.focus.size(), focus);
        QCOMPARE(page.stick.size(), stick);
    }

    void cardListShapes()
    {
        // cardList filters a bare array down to its dictionaries. It does not unwrap a dictionary
        // that holds a video array, so that case gives 0.
        QCOMPARE(HomeFeedPage::cardList(kit::parseJson(R"([{"id":1},"x",{"id":2}])").value()).size(), 2);
        QCOMPARE(HomeFeedPage::cardList(kit::parseJson(R"({"video":[{"id":1}]})").value()).size(), 0);
    }

    void aPageIsBounded()
    {
        QVariantList huge;
        for (int i = 0; i < 2000; ++i)
            huge << QVariantMap{{u"id"_s, i}};
        // 2000 dictionaries go in and 500 come out, so fromReply caps the video list at 500
        // entries.
        QCOMPARE(HomeFeedPage::fromReply(QVariantMap{{u"video"_s, huge}}).video.size(), 500);
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(GridRulesTest)
#include "tst_grid_rules.moc"
