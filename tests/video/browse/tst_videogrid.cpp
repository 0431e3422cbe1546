/*
 * Tests VideoListViewController, the video grid, through the Grid fixture. A Grid is built from
 * video item maps plus optional focus entries (the carousel) and stick entries (pinned header
 * rows), and an optional setup callback runs on the grid first. The tests check cell texts and
 * frames, header layouts, what taps on carousel pages, pinned rows, cards and card buttons open
 * (read back through presented() and the service log), the hooks for refresh and load-more, and
 * network-change toasts. g.show refills the same grid, so card reuse and header rebuilding are
 * exercised. Each slot runs under its own FreshStart.
 */
#include "GridFixture.h"

#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/overlays/AlertView.h"
#include "support/TestSite.h"
#include "kit/services/ServiceLog.h"
#include "kit/text/Label.h"
#include "kit/view/TextMetrics.h"

#include <QTest>

#include <optional>

using namespace gridtest;

namespace {

// Bad JSON makes parseJson return nothing. The fallback QVariant() then turns into an empty map,
// so a row's item becomes {}.
QVariantMap parse(const QByteArray &json)
{
    return kit::parseJson(json).value_or(QVariant()).toMap();
}

// Keeps only kit::Label views, in their original order. Other widgets among the header rows are
// skipped.
QStringList labelTexts(const QList<QWidget *> &views)
{
    QStringList texts;
    for (QWidget *view : views)
        if (auto *label = qobject_cast<kit::Label *>(view))
            texts << label->text();
    return texts;
}

// Same filter as labelTexts, but collects each label's top edge. Tests compare these against the
// expected row positions.
QList<double> labelTops(const QList<QWidget *> &views)
{
    QList<double> tops;
    for (QWidget *view : views)
        if (auto *label = qobject_cast<kit::Label *>(view))
            tops << label->frame().y();
    return tops;
}

} // namespace

class VideoGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void fillsACard_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<QString>("plays");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fans");
        QTest::addColumn<QString>("game");
        // Play counts: 128340 reads "12.8万" (128340 / 10000 to one decimal) and 123456 reads
        // "12.3万", but 100000 is shown whole. So only counts above 100000 are shortened. A title
        // 17 points tall is one line and 34 is two.
        QTest::newRow("whole item")
            << QByteArray(R"({"id":"50001","title":"冰封王座","click":128340,"nickname":"小鱼","fansCount":8820,"game":"星火远征"})")
            << u"冰封王座"_s << 17.0 << u"12.8万"_s << u"小鱼"_s << u"粉丝:8820"_s << u"星火远征"_s;
        QTest::newRow("long title on two lines")
            << QByteArray(R"({"title":"深渊远征全流程解说：第一章 冰封王座全BOSS打法","click":100000})")
            << u"深渊远征全流程解说：第一章 冰封王座全BOSS打法"_s << 34.0 << u"100000"_s << QString() << u"粉丝:0"_s
            << QString();
        QTest::newRow("no keys at all") << QByteArray("{}") << QString() << 17.0 << u"0"_s << QString() << u"粉丝:0"_s
                                        << QString();
        // Numbers given as text and text given as numbers are both converted. Values of the wrong
        // kind, as in the next row, fall back to an empty text or 0.
        QTest::newRow("numbers as text, text as numbers")
            << QByteArray(R"({"title":12345,"click":"123456","fansCount":"77","nickname":404,"game":7})")
            << u"12345"_s << 17.0 << u"12.3万"_s << u"404"_s << u"粉丝:77"_s << u"7"_s;
        QTest::newRow("wrong kinds")
            << QByteArray(R"({"title":["a"],"click":{"n":1},"fansCount":"many","nickname":{},"game":null,"big":5})")
            << QString() << 17.0 << u"0"_s << QString() << u"粉丝:0"_s << QString();
    }

    void fillsACard()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, title);
        QFETCH(double, titleHeight);
        QFETCH(QString, plays);
        QFETCH(QString, name);
        QFETCH(QString, fans);
        QFETCH(QString, game);
        Grid g({parse(item)});
        VideoCollectionCell *cell = g.cell(0);
        QVERIFY(cell);
        // Every card here is 144 × 196 whatever its data. The title height alone decides the
        // number of lines.
        QCOMPARE(cell->frame().size(), QSizeF(144, 196));
        QCOMPARE(cell->titleLable()->text(), title);
        QCOMPARE(cell->titleLable()->frame().height(), titleHeight);
        QCOMPARE(cell->titleLable()->numberOfLines(), titleHeight > 17 ? 2 : 1);
        QCOMPARE(cell->playCountLabel()->text(), plays);
        QCOMPARE(cell->playCountLabel()->visibleLines(), QStringList{plays}); // not cut short
        QCOMPARE(cell->userNameLabel()->text(), name);
        QCOMPARE(cell->fansCountLabel()->text(), fans);
        QCOMPARE(cell->typeButton()->title(), game);
        QVERIFY(!cell->typeButton()->isHidden());
        // The count keeps its right edge; its icon sits 2 points left of the text.
        const QRectF count = cell->playCountLabel()->frame();
        // The count is right-aligned to x = 140. Its icon's right edge sits 2 points left of the
        // count's left edge, so the icon moves with the count's width.
        QCOMPARE(count.right(), 140.0);
        QCOMPARE(cell->clickImage()->frame().right(), count.left() - 2);
        QVERIFY(!cell->imageView()->image().isNull()); // the placeholder
    }

    void reusedCardsKeepTheirCountEdge()
    {
        QVariantList items;
        // Odd rows have a 1-digit count and even rows a 7-digit one. Scrolling to 3000 makes the
        // grid reuse cells across both kinds, and each reused cell must still end at 140 and show
        // its count on one uncut line.
        for (int i = 0; i < 40; ++i)
            items << QVariantMap{{u"click"_s, i % 2 ? 5 : 1843200}, {u"title"_s, u"视频"_s}};
        Grid g(items);
        g.collection()->setContentOffset(QPointF(0, 3000));
        g.time.advance(0);
        for (kit::CollectionViewCell *cell : g.collection()->visibleCells()) {
            kit::Label *count = qobject_cast<VideoCollectionCell *>(cell)->playCountLabel();
            QCOMPARE(count->frame().right(), 140.0);
            QCOMPARE(count->visibleLines(), QStringList{count->text()});
        }
    }

    // A card taken again for the same or another video shows that video, measured for its own texts.
    void refilledCardShowsItsVideo_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<QString>("plays");
        QTest::addColumn<double>("countLeft");
        QTest::addColumn<QString>("fans");
        // With each character 7 points wide, "12.8万" is 35 wide, so the count starts at 140 − 35 =
        // 105. "5" or "0" is 7 wide, so it starts at 133.
        const QByteArray shortOne(R"({"title":"冰封王座","click":128340,"fansCount":8820})");
        const QByteArray longOne(R"({"title":"深渊远征全流程解说：第一章 冰封王座全BOSS打法","click":5,"fansCount":3})");
        QTest::newRow("same video") << shortOne << shortOne << u"冰封王座"_s << 17.0 << u"12.8万"_s << 105.0
                                    << u"粉丝:8820"_s;
        QTest::newRow("short title, then long") << shortOne << longOne << u"深渊远征全流程解说：第一章 冰封王座全BOSS打法"_s
                                                << 34.0 << u"5"_s << 133.0 << u"粉丝:3"_s;
        QTest::newRow("long title, then short") << longOne << shortOne << u"冰封王座"_s << 17.0 << u"12.8万"_s << 105.0
                                                << u"粉丝:8820"_s;
        QTest::newRow("then no keys") << shortOne << QByteArray("{}") << QString() << 17.0 << u"0"_s << 133.0
                                      << u"粉丝:0"_s;
    }

    void refilledCardShowsItsVideo()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, title);
        QFETCH(double, titleHeight);
        QFETCH(QString, plays);
        QFETCH(double, countLeft);
        QFETCH(QString, fans);
        // A fixed text measurer makes text widths and line heights predictable. The count and icon
        // positions in the data rows depend on it.
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(7, 17));
        Grid g({parse(before)});
        QPointer<VideoCollectionCell> cell = g.cell(0);
        g.show({parse(after)});
        // Refilling with g.show must hand back the very same cell object. Each frame below is
        // measured again for the new texts, never kept from the earlier fill.
        QCOMPARE(g.cell(0), cell.data()); // the same card, filled again
        QCOMPARE(cell->titleLable()->text(), title);
        QCOMPARE(cell->titleLable()->frame(), QRectF(4, 114, 136, titleHeight));
        QCOMPARE(cell->titleLable()->numberOfLines(), titleHeight > 17 ? 2 : 1);
        QCOMPARE(cell->playCountLabel()->text(), plays);
        QCOMPARE(cell->playCountLabel()->frame(), QRectF(countLeft, 93, 140 - countLeft, 20));
        // The icon is 12 × 12 at countLeft − 14, so its right edge lands 2 points left of the
        // count. For example, 105 − 14 = 91, and 91 + 12 = 103 = 105 − 2.
        QCOMPARE(cell->clickImage()->frame(), QRectF(countLeft - 14, 97, 12, 12));
        QCOMPARE(cell->fansCountLabel()->text(), fans);
    }

    void cardLayouts_data()
    {
        QTest::addColumn<bool>("isUserList");
        QTest::addColumn<int>("focusTypes");
        QTest::addColumn<bool>("hiddenTypeButton");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("uploader");
        QTest::newRow("plain") << false << 0 << false << 196.0 << true;
        QTest::newRow("home: no game button") << false << 0 << true << 196.0 << true;
        // A user-list card is 152 tall and has no uploader icon, name or fan count. FocusTypes 2
        // brings back the tall 196 card with those views.
        QTest::newRow("user list: short, no uploader") << true << 0 << false << 152.0 << false;
        QTest::newRow("user list kept tall by FocusTypes 2") << true << 2 << false << 196.0 << true;
    }

    void cardLayouts()
    {
        QFETCH(bool, isUserList);
        QFETCH(int, focusTypes);
        QFETCH(bool, hiddenTypeButton);
        QFETCH(double, height);
        QFETCH(bool, uploader);
        // The callback sets the grid's flags before it is filled, so the first cells are already
        // built for that layout.
        Grid g({video(u"1"_s), video(u"2"_s)}, {}, {}, [&](VideoListViewController *grid) {
            grid->setIsUserList(isUserList);
            grid->setFocusTypes(focusTypes);
            grid->setHiddenTypeButton(hiddenTypeButton);
        });
        VideoCollectionCell *cell = g.cell(1);
        QCOMPARE(cell->frame().height(), height);
        QCOMPARE(cell->typeButton()->isHidden(), hiddenTypeButton);
        QCOMPARE(cell->userIconButton() != nullptr, uploader);
        QCOMPARE(cell->userNameLabel() != nullptr, uploader);
        QCOMPARE(cell->fansCountLabel() != nullptr, uploader);
        // Filling the same cells again finds the removed views gone and leaves them so.
        g.show({video(u"3"_s), video(u"4"_s)});
        QCOMPARE(g.cell(1)->titleLable()->text(), u"深渊远征全流程解说"_s);
        QCOMPARE(g.cell(1)->userIconButton() != nullptr, uploader);
        // In the short cell the uploader area's button lies outside the card.
        QCOMPARE(cell->userListButton()->frame(), QRectF(38, 157, 104, 32));
    }

    void headerLayouts_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("stick");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("carousel");
        QTest::addColumn<QList<double>>("rowTops");
        // Header heights: a 10-point top margin, then 135 for a carousel if there is one, then 25
        // per pinned row. For example, 10 + 75 = 85 and 10 + 135 + 75 = 220. Each row's label sits
        // 4 below its row's top, giving 14 or 149 for the first row.
        QTest::newRow("neither") << 0 << 0 << 0.0 << false << QList<double>();
        QTest::newRow("carousel only") << 3 << 0 << 145.0 << true << QList<double>();
        QTest::newRow("pinned rows only") << 0 << 3 << 85.0 << false << QList<double>{14, 39, 64};
        QTest::newRow("both") << 2 << 3 << 220.0 << true << QList<double>{149, 174, 199};
    }

    void headerLayouts()
    {
        QFETCH(int, focus);
        QFETCH(int, stick);
        QFETCH(double, height);
        QFETCH(bool, carousel);
        QFETCH(QList<double>, rowTops);
        QVariantList focusEntries, stickEntries;
        for (int i = 0; i < focus; ++i)
            focusEntries << entry(3, u"5000%1"_s.arg(i));
        // Row types 11, 3 and 5 in that order. Their labels read "[资讯]", "[视频]" and empty.
        const QList<int> types{11, 3, 5};
        for (int j = 0; j < stick; ++j)
            stickEntries << entry(types.at(j), QString(), u"置顶 %1"_s.arg(j));
        Grid g({video(u"1"_s)}, focusEntries, stickEntries);

        QCOMPARE(g.collection()->layoutFrameForHeader(0).height(), height);
        QCOMPARE(g.header() != nullptr, height > 0);
        QCOMPARE(g.grid()->csView() != nullptr, carousel);
        if (carousel) {
            QCOMPARE(g.grid()->csView()->frame(), QRectF(10, 10, 300, 135));
            QCOMPARE(g.grid()->csView()->numberOfPages(), focus);
            QCOMPARE(g.grid()->csView()->backgroundColor(), QColor(Qt::black));
        }
        // deleteTitleLabel returns the header's row views. Only their kit::Label members are
        // compared.
        const QList<QWidget *> rows = g.grid()->deleteTitleLabel();
        QCOMPARE(labelTops(rows), rowTops);
        if (stick) {
            QCOMPARE(labelTexts(rows), (QStringList{u"[资讯]"_s, u"[视频]"_s, QString()}));
            QCOMPARE(g.stickButton(1)->title(), u"置顶 1"_s);
            // Each row's button starts at x = 50 and sits 1 point below its label's top.
            QCOMPARE(g.stickButton(1)->frame().x(), 50.0);
            QCOMPARE(g.stickButton(1)->frame().y(), rowTops.at(1) + 1);
        }
    }

    // A page with pinned rows but no carousel after one with both: no carousel is left behind
    // and the rows move up into the smaller header.
    void aHeaderWithoutFocusDropsTheOldCarousel()
    {
        Grid g({video(u"1"_s)}, {entry(3, u"1"_s), entry(3, u"2"_s)}, {entry(11, u"x"_s, u"一"_s)});
        QVERIFY(g.grid()->csView());
        QPointer<kit::Carousel> old = g.grid()->csView();

        // The second page has three rows and no focus entries. The header shrinks to 85, and the
        // old carousel must be gone or hidden.
        g.show({video(u"1"_s)}, {}, {entry(11, u"x"_s, u"一"_s), entry(3, u"2"_s, u"二"_s), entry(5, {}, u"三"_s)});
        QCOMPARE(g.collection()->layoutFrameForHeader(0).height(), 85.0);
        QVERIFY(!g.grid()->csView());
        QVERIFY(old.isNull() || old->isHidden());
        QCOMPARE(labelTops(g.grid()->deleteTitleLabel()), (QList<double>{14, 39, 64}));
        QCOMPARE(g.header()->findChildren<kit::Carousel *>().size(), 0);

        // And a carousel alone keeps no rows of the page before.
        g.show({video(u"1"_s)}, {entry(3, u"1"_s)}, {});
        QVERIFY(g.grid()->deleteTitleLabel().isEmpty());
    }

    void aTabletHasNoHeader()
    {
        // On the tablet profile the header is 0 tall, so no header view or carousel is made even
        // when entries exist.
        kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());
        Grid g({video(u"1"_s)}, {entry(3, u"1"_s)}, {entry(11, u"x"_s, u"一"_s)});
        QCOMPARE(g.collection()->layoutFrameForHeader(0).height(), 0.0);
        QVERIFY(!g.header());
        QVERIFY(!g.grid()->csView());
    }

    void carouselTaps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("properties");
        // Types 2 and 4 take a percent-encoded list address. The opened list's urlString is
        // checked against listURL, which has the app version in place of the "%s" and ends before
        // the page number.
        const QString list = u"http%3A%2F%2Fs.test%2Fapi%2FkavelApp_action-userList_bid-30006_appver-%25s_page-%25d.html"_s;
        const QString listURL = u"http://s.test/api/kavelApp_action-userList_bid-30006_appver-i1.0_page-"_s;
        QTest::newRow("2: game list") << 2 << list << u"UserListViewController"_s
                                      << QVariantMap{{u"urlString"_s, listURL}, {u"focusType"_s, 2},
                                                     {u"isVideoUserList"_s, false}, {u"isTypeButtonPush"_s, false}};
        QTest::newRow("4: uploader list") << 4 << list << u"UserListViewController"_s
                                          << QVariantMap{{u"urlString"_s, listURL}, {u"focusType"_s, 4}};
        // An info that does not percent-decode, or a video id that holds a path, opens nothing.
        QTest::newRow("2 with an address that does not decode") << 2 << u"http%zz"_s << QString() << QVariantMap();
        QTest::newRow("3: video") << 3 << u"51020"_s << u"MyVideoPlayController"_s
                                  << QVariantMap{{u"videoID"_s, u"51020"_s}};
        QTest::newRow("3 with a path for an id") << 3 << u"51020%2F..%2Fx"_s << QString() << QVariantMap();
        QTest::newRow("5: web page") << 5 << u"http%3A%2F%2Fs.test%2Fnews%3Fid%3D3"_s << u"HomePageWebViewController"_s
                                     << QVariantMap{{u"urlString"_s, u"http://s.test/news?id=3"_s},
                                                    {u"title"_s, u"版本更新"_s}, {u"isPresent"_s, true}};
        // A type 11 info is used as given. The undecodable "%zz" stays in the address, whereas
        // type 5's info is decoded.
        QTest::newRow("11: web page") << 11 << u"http://s.test/g%zz"_s << u"HomePageWebViewController"_s
                                      << QVariantMap{{u"urlString"_s, u"http://s.test/g%zz"_s},
                                                     {u"title"_s, u"版本更新"_s}, {u"isPresent"_s, true}};
        // Each of these types adds its own row, and none of them opens a screen.
        for (int type : {6, 7, 9, 10, 0})
            QTest::newRow(qPrintable(u"%1: nothing"_s.arg(type))) << type << u"51020"_s << QString() << QVariantMap();
    }

    void carouselTaps()
    {
        QFETCH(int, type);
        QFETCH(QString, info);
        QFETCH(QString, scene);
        QFETCH(QVariantMap, properties);
        Grid g({video(u"1"_s)}, {entry(type, info, u"版本更新"_s)});
        g.click(g.grid()->csView());
        kit::ViewController *opened = g.presented();
        if (scene.isEmpty()) {
            QVERIFY(!opened);
            return;
        }
        QVERIFY(opened);
        QCOMPARE(test::sceneOf(opened), scene);
        const QVariantMap arguments = test::argumentsMap(opened);
        // Only the listed argument keys are compared, so any other arguments of the opened screen
        // are ignored.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            QCOMPARE(arguments.value(it.key()), it.value());
    }

    void carouselOpensTheSystemBrowser_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        // Type 1 opens the system browser rather than a screen. The service log records whether
        // the decoded address was accepted: an https address is, and a file address or a
        // non-address is not.
        QTest::newRow("https") << u"https%3A%2F%2Fwww.example.com%2Fevent%3Ffrom%3Dapp"_s
                               << u"https://www.example.com/event?from=app"_s << true;
        QTest::newRow("a local file") << u"file%3A%2F%2F%2Fetc%2Fpasswd"_s << u"file:///etc/passwd"_s << false;
        QTest::newRow("a command") << u"%60xdg-open%20x%60"_s << QString() << false;
    }

    void carouselOpensTheSystemBrowser()
    {
        QFETCH(QString, info);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        Grid g({video(u"1"_s)}, {entry(1, info)});
        g.click(g.grid()->csView());
        QVERIFY(!g.presented());
        const kit::ServiceCall call = kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s);
        QCOMPARE(call.args.value(u"accepted"_s).toBool(), accepted);
        // The url is only compared when the row gives one, as the command row does not.
        if (!url.isEmpty())
            QCOMPARE(call.args.value(u"url"_s).toUrl().toString(), url);
    }

    void carouselOpensThePointsMall()
    {
        // Type 8 posts CLEAR_KXMALL_BADGE once and pushes the mall screen on the navigation stack
        // instead of presenting it. It also hides the host's count image and keeps the host's
        // bottom bar.
        Grid g({video(u"1"_s)}, {entry(8, QString())});
        int cleared = 0;
        QObject observer;
        kit::NotificationCenter::defaultCenter().addObserver(&observer, u"CLEAR_KXMALL_BADGE"_s,
                                                            [&](const kit::Notification &) { ++cleared; });
        g.click(g.grid()->csView());
        g.time.advance(1);
        QCOMPARE(cleared, 1);
        QCOMPARE(test::sceneOf(g.nav->topViewController()), u"KXMallViewController"_s);
        QVERIFY(g.host->updateCountImageView()->isHidden());
        QVERIFY(!g.host->hidesBottomBarWhenPushed());
        QVERIFY(!g.nav->presentedViewController());
    }

    void pinnedRowTaps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("properties");
        // A pinned row of type 11 opens its web page under a fixed title, whatever the row's own
        // title. Types 5, 1 and 8 open nothing from a row.
        QTest::newRow("11: news page, fixed title")
            << 11 << u"HomePageWebViewController"_s
            << QVariantMap{{u"title"_s, u"资讯攻略"_s}, {u"urlString"_s, u"http://s.test/n/3"_s}, {u"isPresent"_s, true}};
        QTest::newRow("3: video") << 3 << u"MyVideoPlayController"_s << QVariantMap{{u"videoID"_s, u"51037"_s}};
        QTest::newRow("5: drawn, does nothing") << 5 << QString() << QVariantMap();
        QTest::newRow("1: does nothing here") << 1 << QString() << QVariantMap();
        QTest::newRow("8: does nothing here") << 8 << QString() << QVariantMap();
    }

    void pinnedRowTaps()
    {
        QFETCH(int, type);
        QFETCH(QString, scene);
        QFETCH(QVariantMap, properties);
        // A video row needs a bare id and every other type a percent-encoded address, so the info
        // is picked by type.
        const QString info = type == 3 ? u"51037"_s : u"http%3A%2F%2Fs.test%2Fn%2F3"_s;
        Grid g({video(u"1"_s)}, {}, {entry(11, u"x"_s, u"第一行"_s), entry(type, info, u"第二行"_s)});
        g.click(g.stickButton(1));
        kit::ViewController *opened = g.presented();
        if (scene.isEmpty()) {
            QVERIFY(!opened);
            // When nothing opens, the host must still be the top screen, so nothing was pushed
            // either.
            QVERIFY(g.nav->topViewController() == g.host);
            return;
        }
        QVERIFY(opened);
        QCOMPARE(test::sceneOf(opened), scene);
        const QVariantMap arguments = test::argumentsMap(opened);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            QCOMPARE(arguments.value(it.key()), it.value());
    }

    void aCardTapOpensThePlayScreen()
    {
        Grid g({video(u"50001"_s), video(u"50002"_s)});
        // Tapping the second card opens the play screen for that card's id, and the grid's
        // selection is cleared afterwards.
        g.tapCard(1);
        kit::ViewController *opened = g.presented();
        QVERIFY(opened);
        const VideoArguments *play = test::argumentsOf(opened, scenes::MyVideoPlayController);
        QVERIFY(play);
        QCOMPARE(play->videoID, u"50002"_s);
        QVERIFY(g.collection()->indexPathsForSelectedItems().isEmpty());
    }

    void aCardTapOnATabletPlaysTheMediaInTheSystemPlayer_data()
    {
        QTest::addColumn<QString>("flv");
        QTest::addColumn<bool>("plays");
        // On a tablet a card plays its flv address directly. Only the http address opens a player;
        // a missing value or a local file opens nothing.
        QTest::newRow("http") << u"http://media.test/hc/1.mp4"_s << true;
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("a local file") << u"file:///dev/video0"_s << false;
    }

    void aCardTapOnATabletPlaysTheMediaInTheSystemPlayer()
    {
        QFETCH(QString, flv);
        QFETCH(bool, plays);
        kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());
        QVariantMap item = video(u"1"_s);
        item[u"flv"_s] = flv;
        Grid g({item});
        g.tapCard(0);
        kit::ViewController *opened = g.presented();
        QCOMPARE(opened != nullptr, plays);
        if (plays) {
            const MoviePlayerArguments *player = test::argumentsOf(opened, scenes::MyPlayViewController);
            QVERIFY(player);
            QCOMPARE(player->contentURL.toString(), flv);
            // The player's report names the video.
            QCOMPARE(player->cid, u"1"_s);
        }
    }

    void aTabletPlaysAVideoLinkFromItsDetail_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("plays");
        QTest::addColumn<bool>("alert");
        QTest::newRow("a dictionary") << u"50001"_s << 200 << u"/media/hc/50001.mp4"_s << false;
        QTest::newRow("an array: its first element") << u"50002"_s << 200 << u"/media/hc/50002.mp4"_s << false;
        QTest::newRow("no such video: nothing to play") << u"59999"_s << 200 << QString() << false;
        QTest::newRow("a failure: the alert") << u"50001"_s << 500 << QString() << true;
    }

    void aTabletPlaysAVideoLinkFromItsDetail()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QString, plays);
        QFETCH(bool, alert);
        test::TestSite site;
        site.pointSettingsHere();
        // Only the failure rows override the detail path. The other ids reach the test site's own
        // replies.
        if (status != 200)
            site.failWith(u"/api/kavelApp_action-getCardById_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_cid-%1.html"_s.arg(id), status);
        kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());
        Grid g({video(u"1"_s)});
        // A tablet shows no carousel: the link comes from code.
        g.grid()->setDataArrayFocus({entry(3, id)});
        // Calls the carousel handler with no carousel view, as a tablet shows none.
        g.grid()->didClickPage(nullptr, 0);
        QTRY_COMPARE(site.requestCount(u"/api/kavelApp_action-getCardById_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_cid-%1.html"_s.arg(id)), 1);
        // QTRY cannot wait for something that never comes. When neither a player nor an alert is
        // expected, the test waits a fixed 200 ms before checking that nothing appeared.
        if (plays.isEmpty() && !alert)
            QTest::qWait(200);
        else
            QTRY_VERIFY(g.nav->presentedViewController() || kit::AlertView::current());
        kit::ViewController *opened = g.presented();
        QCOMPARE(opened != nullptr, !plays.isEmpty());
        if (opened) {
            const MoviePlayerArguments *player = test::argumentsOf(opened, scenes::MyPlayViewController);
            QVERIFY(player);
            // The detail's video link is a path on the site, so the player's address is that path
            // made absolute by site.url.
            QCOMPARE(player->contentURL.toString(), site.url(plays));
            QCOMPARE(player->cid, id);
        }
        kit::AlertView *shown = kit::AlertView::current();
        QCOMPARE(shown != nullptr, alert);
        if (shown) {
            QCOMPARE(shown->title(), u"提示"_s);
            QCOMPARE(shown->message(), u"视频获取失败"_s);
            QCOMPARE(shown->numberOfButtons(), 1);
            QCOMPARE(shown->buttonTitleAtIndex(0), u"确定"_s);
            // Tapping the single button closes the alert, so it does not spill into the next row.
            shown->clickButton(0);
            g.time.advance(1);
        }
    }

    void cardButtonsOpenTheLists()
    {
        // Both list addresses are built on mainWebHost. The uploader list uses the video's bid
        // 30001 and the game list uses gameId 1, each ending before the page number.
        kit::Settings::instance().setValue(u"mainWebHost"_s, u"http://main.test"_s);
        Grid g({video(u"1"_s)});
        g.click(g.cell(0)->userListButton());
        kit::ViewController *uploader = g.presented();
        QVERIFY(uploader);
        const UserListArguments *uploaderList = test::argumentsOf(uploader, scenes::UserListViewController);
        QVERIFY(uploaderList);
        QCOMPARE(uploaderList->urlString,
                 u"http://main.test/api/user_action-card_key-3a7d0e5b9c2f6814ad07e3c5b1f9a26d_bid-30001_page-"_s);
        QCOMPARE(uploaderList->isVideoUserList, true);
        QCOMPARE(uploaderList->focusType, 0);
        // The uploader list is dismissed first, so the next presented() can only be the game list.
        g.nav->dismissViewController(false);
        g.time.advance(1);

        g.click(g.cell(0)->typeButton());
        kit::ViewController *game = g.presented();
        QVERIFY(game);
        const UserListArguments *gameList = test::argumentsOf(game, scenes::UserListViewController);
        QVERIFY(gameList);
        QCOMPARE(gameList->urlString,
                 u"http://main.test/api/kavelApp_action-top_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_menuid-2_type-click_time-day_gameId-1_appver-i1.0_page-"_s);
        QCOMPARE(gameList->focusType, 2);
        QCOMPARE(gameList->isTypeButtonPush, true);
    }

    void cardButtonsWithBadIdsOpenNothing()
    {
        QVariantMap item = video(u"1"_s);
        // A bid with extra path and query text, and a gameid that is a list, are both refused:
        // neither button opens a list.
        item[u"bid"_s] = u"30001_page-1.html?"_s;
        item[u"gameid"_s] = QVariantList{1};
        Grid g({item});
        g.click(g.cell(0)->userIconButton());
        QVERIFY(!g.presented());
        g.click(g.cell(0)->typeButton());
        QVERIFY(!g.presented());
    }

    // The host changed its arrays and has not reloaded yet: the taps of the old cells and rows
    // are checked against the new arrays.
    void tapsAreCheckedAgainstTheArraysAsTheyAreNow()
    {
        Grid g({video(u"1"_s), video(u"2"_s), video(u"3"_s)}, {entry(3, u"7"_s), entry(3, u"8"_s)},
               {entry(3, u"1"_s, u"一"_s), entry(3, u"2"_s, u"二"_s)});
        VideoCollectionCell *third = g.cell(2);
        kit::Button *secondRow = g.stickButton(1);
        // The arrays change without a reload, so the old cells and rows still show indices that
        // the new arrays no longer have.
        g.grid()->setDataArray({video(u"9"_s)});
        g.grid()->setDataArrayStick({});
        g.grid()->setDataArrayFocus({});

        third->userListButton()->fireTouchUpInside();
        third->typeButton()->fireTouchUpInside();
        secondRow->fireTouchUpInside();
        // Page 1 of a carousel whose focus array is now empty opens nothing.
        g.grid()->didClickPage(g.grid()->csView(), 1);
        QVERIFY(!g.presented());

        g.tapCard(1); // the collection view still shows three cards until the reload
        QVERIFY(!g.presented());
    }

    void pullToRefreshRunsTheHostsHandler()
    {
        int refreshes = 0;
        // With a refreshHandler set, a pull calls it exactly once and the refresh control stops
        // spinning by itself.
        Grid g({video(u"1"_s)}, {}, {},
               [&](VideoListViewController *grid) { grid->refreshHandler = [&] { ++refreshes; }; });
        uitest::drag(g.collection(), QPointF(160, 100), QPointF(160, 400), 10);
        g.time.advance(1);
        QCOMPARE(refreshes, 1);
        QVERIFY(!g.grid()->refreshC()->isRefreshing());
    }

    void pullToRefreshWithoutAHandlerSpinsUntilTheReload()
    {
        Grid g({video(u"1"_s)});
        // With no handler, the refresh control keeps spinning until reloadData ends it.
        uitest::drag(g.collection(), QPointF(160, 100), QPointF(160, 400), 10);
        g.time.advance(1);
        QVERIFY(g.grid()->refreshC()->isRefreshing());
        g.grid()->reloadData();
        QVERIFY(!g.grid()->refreshC()->isRefreshing());
    }

    void loadMoreRunsTheHostsHandler()
    {
        int loads = 0;
        QVariantList items;
        // Ten items make the grid tall enough to scroll. The drag past the bottom calls the
        // handler once, and the control animates until reloadData.
        for (int i = 0; i < 10; ++i)
            items << video(QString::number(i));
        Grid g(items, {}, {}, [&](VideoListViewController *grid) { grid->loadMoreHandler = [&] { ++loads; }; });
        g.collection()->setContentOffset(g.collection()->maximumContentOffset());
        g.time.advance(0);
        uitest::drag(g.collection(), QPointF(160, 400), QPointF(160, 200), 10);
        g.time.advance(1);
        QCOMPARE(loads, 1);
        QVERIFY(g.collection()->loadMoreControl()->isAnimating());
        g.grid()->reloadData();
        QVERIFY(!g.collection()->loadMoreControl()->isAnimating());
    }

    void disabledControlsAreNotMade()
    {
        // Both disable flags are set before the grid is filled, so neither the refresh control nor
        // the load-more control is ever made.
        Grid g({video(u"1"_s)}, {}, {}, [](VideoListViewController *grid) {
            grid->disablePullRefresh = true;
            grid->disablePullLoadMore = true;
        });
        QVERIFY(!g.grid()->refreshC());
        QVERIFY(!g.collection()->refreshControl());
        QVERIFY(!g.collection()->loadMoreControl());
    }

    void aGridLoadingOnCellularSaysSo()
    {
        // A grid that loads while on cellular shows the "left Wi-Fi" toast once, centered, for 3
        // seconds.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        Grid g({video(u"1"_s)});
        const QList<kit::Toast *> toasts = kit::Toast::visibleToasts(g.grid()->view());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), u"你刚离开了Wi-Fi，小心流量哦~"_s);
        QCOMPARE(toasts.first()->duration(), 3.0);
        QCOMPARE(toasts.first()->position(), kit::Toast::Position::Center);
    }

    void aNetworkChangeIsToastedOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // No connection is toasted at the bottom and cellular in the center. Wi-Fi says nothing,
        // so its position value is never read.
        QTest::newRow("no connection") << int(kit::Reachability::Status::None) << u"没有网络"_s
                                       << int(kit::Toast::Position::Bottom);
        QTest::newRow("cellular") << int(kit::Reachability::Status::Cellular) << u"你刚离开了Wi-Fi，小心流量哦~"_s
                                  << int(kit::Toast::Position::Center);
        QTest::newRow("Wi-Fi") << int(kit::Reachability::Status::WiFi) << QString() << 0;
    }

    // Two grids on screen hear one change: one toast, not one per grid.
    void aNetworkChangeIsToastedOnce()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, position);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        // The last argument asks for two grids on screen. Their toasts are counted together below.
        Grid g({video(u"1"_s)}, {}, {}, {}, 2);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status(status));
        g.time.advance(0);
        QList<kit::Toast *> toasts = kit::Toast::visibleToasts(g.grid(0)->view()) + kit::Toast::visibleToasts(g.grid(1)->view());
        QCOMPARE(toasts.size(), text.isEmpty() ? 0 : 1);
        if (text.isEmpty())
            return;
        QCOMPARE(toasts.first()->text(), text);
        QCOMPARE(int(toasts.first()->position()), position);
        QCOMPARE(toasts.first()->duration(), 3.0);

        // The next change is toasted again.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        g.time.advance(0);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status(status));
        g.time.advance(0);
        toasts = kit::Toast::visibleToasts(g.grid(0)->view()) + kit::Toast::visibleToasts(g.grid(1)->view());
        QCOMPARE(toasts.size(), 2);
    }

    void aGridOutOfSightSaysNothing()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        Grid g({video(u"1"_s)});
        // A screen presented over the grid hides it. A later change to no connection must then
        // show no toast on the grid.
        g.nav->presentViewController(new kit::ViewController, false);
        g.time.advance(1);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        g.time.advance(0);
        QVERIFY(kit::Toast::visibleToasts(g.grid()->view()).isEmpty());
    }

private:
    // Held in an optional so that init and cleanup can make and destroy it around each test.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(VideoGridTest)
#include "tst_videogrid.moc"
