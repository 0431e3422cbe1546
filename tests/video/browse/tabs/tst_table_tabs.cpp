/*
 * Tests the table-based home tabs. Each one is a HomeTableViewController given a cell type and a
 * list action, shown in a World window and settled on its first page. In these tests cell type 4
 * goes with the live list, 3 with specials and 2 with users, and each kind is drawn by its own
 * cell class. The helpers read a row after scrolling to it, trigger load-more or pull-to-refresh
 * and wait for loading to end; tapRow selects a row and returns what got presented. The tests
 * cover paging and its end, odd replies and rows, row heights, relative time texts, row targets,
 * following a user, and network toasts.
 */
#include "TabsFixture.h"

#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "video/browse/DryCell.h"
#include "video/browse/HomeTableViewController.h"
#include "video/browse/LiveCell.h"
#include "video/browse/StarCell.h"

#include <QDateTime>

#include <optional>

using namespace tabstest;

namespace {

// Cell type and url must be set before show, because showing asks for the first page.
HomeTableViewController *tableTab(World &world, int cellType, const QString &action)
{
    auto *tab = new HomeTableViewController;
    tab->setCellType(cellType);
    tab->setUrlString(world.listURL(action));
    world.show(tab);
    World::settle(tab);
    return tab;
}

TableListViewController *listOf(HomeTableViewController *tab)
{
    return tab->tableListViewController();
}

// Scrolls the row to the top before taking its cell, so rows further down can be read too.
kit::TableViewCell *cellAt(HomeTableViewController *tab, int row)
{
    kit::TableView *table = listOf(tab)->rootTableView();
    table->scrollToRowAtIndexPath(kit::IndexPath(0, row), kit::TableView::ScrollPosition::Top, false);
    return table->cellForRowAtIndexPath(kit::IndexPath(0, row));
}

void loadMore(HomeTableViewController *tab)
{
    // Emitting triggered stands in for the user reaching the load-more control.
    Q_EMIT listOf(tab)->rootTableView()->loadMoreControl()->triggered();
    World::settle(tab);
}

void pull(HomeTableViewController *tab)
{
    // Emitting valueChanged stands in for a pull-to-refresh.
    Q_EMIT listOf(tab)->refreshC()->valueChanged();
    World::settle(tab);
}

// Taps a row and answers what it presented; the presented screen is closed again first.
kit::ViewController *tapRow(World &world, HomeTableViewController *tab, int row)
{
    // Dismisses whatever is presented first, so one test can tap rows in several tabs one after
    // another.
    world.window.rootViewController()->dismissViewController(false);
    world.time.advance(1);
    listOf(tab)->didSelectRowAtIndexPath(listOf(tab)->rootTableView(), kit::IndexPath(0, row));
    world.time.advance(1);
    return world.presented();
}

// Holds only bid, nickname and tag; the caller adds a summary when a case needs one.
QVariantMap usersRow(const QString &bid, const QString &nickname)
{
    return {{u"bid"_s, bid}, {u"nickname"_s, nickname}, {u"tag"_s, u"玩家"_s}};
}

} // namespace

class TableTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void eachRowKindIsFilledFromItsList_data()
    {
        QTest::addColumn<int>("cellType");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("height");
        // Live rows are 125 points high and specials 142. User rows take their height from each
        // row's summary, so -1 skips the fixed-height check.
        QTest::newRow("live") << 4 << u"live"_s << 3 << 125.0;
        QTest::newRow("specials") << 3 << u"special"_s << 4 << 142.0;
        QTest::newRow("users") << 2 << u"users"_s << 3 << -1.0;
    }

    void eachRowKindIsFilledFromItsList()
    {
        QFETCH(int, cellType);
        QFETCH(QString, action);
        QFETCH(int, rows);
        QFETCH(double, height);
        World world;
        HomeTableViewController *tab = tableTab(world, cellType, action);
        // The first page is requested exactly once.
        QCOMPARE(world.site.requests(World::pagePath(action, 1)).size(), 1);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), rows);
        // After page 1 loads, page() is already 2, the next page to ask for.
        QCOMPARE(tab->page(), 2);
        if (height > 0)
            QCOMPARE(listOf(tab)->rootTableView()->rectForRowAtIndexPath(kit::IndexPath(0, 0)).height(), height);
        QVERIFY(toastTexts(tab->view()).isEmpty());

        kit::TableViewCell *cell = cellAt(tab, 0);
        // The cell's class shows which row kind the tab drew.
        if (auto *live = qobject_cast<LiveCell *>(cell)) {
            QCOMPARE(live->liveStatueLabel()->text(), u"1小时前"_s);
        } else if (auto *dry = qobject_cast<DryCell *>(cell)) {
            QCOMPARE(dry->dryTitleButton()->title(), u"深渊远征全攻略"_s);
            QCOMPARE(dry->dryDescLabel()->text(), u"新版本深渊四个章节的打法与配装，一个专题看全。"_s);
        } else {
            auto *star = qobject_cast<StarCell *>(cell);
            QVERIFY(star);
            QCOMPARE(star->nickNameLabel()->text(), u"星火解说·小鱼"_s);
            QCOMPARE(star->userLabel()->text(), u"金牌解说"_s);
            QCOMPARE(star->achieveLabel()->text(), u"解说视频 326 期 · 粉丝 8820"_s);
            QCOMPARE(star->fenButton()->tag(), 0);
            // The third user has no summary: a short row.
            QCOMPARE(listOf(tab)->rootTableView()->rectForRowAtIndexPath(kit::IndexPath(0, 2)).height(), 40.0);
        }
        // Every row kind uses the same selected background colour.
        QCOMPARE(qobject_cast<kit::View *>(cell->selectedBackgroundView())->backgroundColor(), QColor(255, 237, 176));
    }

    // Rows of an odd or missing shape are drawn empty; a list of another type, or a reply that is
    // not a dictionary, is the end of the list.
    void oddRepliesAndRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("list is not an array") << QByteArray("{\"zhibo\":{\"id\":\"1\"}}") << 0 << QStringList{u"到底了！"_s};
        QTest::newRow("reply is an array") << QByteArray("[{\"id\":\"1\"}]") << 0 << QStringList{u"到底了！"_s};
        // A key naming another kind's list gives 0 rows and the end toast, just as a list that is
        // not an array does.
        QTest::newRow("another kind's key") << QByteArray("{\"user\":[{\"bid\":\"1\"}]}") << 0 << QStringList{u"到底了！"_s};
        // The empty dictionary, the number 7 and fields of the wrong type each still make a row,
        // and no end toast is shown.
        QTest::newRow("rows without keys, or not dictionaries")
            << QByteArray("{\"zhibo\":[{}, 7, {\"startTime\":\"x\",\"pic\":12}]}") << 3 << QStringList();
    }

    void oddRepliesAndRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QStringList, toasts);
        World world;
        world.site.respond(World::pagePath(u"live"_s, 1), body);
        HomeTableViewController *tab = tableTab(world, 4, u"live"_s);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), rows);
        QCOMPARE(toastTexts(tab->view()), toasts);
        // Every row, the odd ones included, is drawn as a LiveCell.
        for (int row = 0; row < rows; ++row)
            QVERIFY(qobject_cast<LiveCell *>(cellAt(tab, row)));
    }

    void anotherKindShowsNothingAfterEveryLoad()
    {
        World world;
        // Cell type 5 is none of the kinds above, so the live reply gives no rows and every load
        // counts as the end.
        HomeTableViewController *tab = tableTab(world, 5, u"live"_s);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 0);
        QCOMPARE(toastTexts(tab->view()), QStringList{u"到底了！"_s});
        loadMore(tab);
        // With no rows loaded the page stays 1, so load-more asks for page 1 a second time.
        QCOMPARE(world.site.requests(World::pagePath(u"live"_s, 1)).size(), 2);
        QCOMPARE(toastTexts(tab->view()), (QStringList{u"到底了！"_s, u"到底了！"_s}));
    }

    // Past the last page every load-more asks for that page again and says so.
    void pagesAppendUntilTheEnd()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 4, u"live"_s);
        loadMore(tab);
        // Page 2 adds one row, giving 3 + 1 = 4, and the page moves on to 3.
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 4);
        QCOMPARE(tab->page(), 3);
        // The load-more spinner has stopped once the page arrived.
        QVERIFY(!listOf(tab)->rootTableView()->loadMoreControl()->isAnimating());

        loadMore(tab);
        loadMore(tab);
        // Page 3 is empty, so both later load-mores ask for it again. The page stays 3 and no rows
        // are added.
        QCOMPARE(world.site.requests(World::pagePath(u"live"_s, 3)).size(), 2);
        QCOMPARE(tab->page(), 3);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 4);
        QCOMPARE(toastTexts(tab->view()), (QStringList{u"到底了！"_s, u"到底了！"_s}));
        const Toasted last = toastsUnder(tab->view()).last();
        // End-of-list toasts stay for 2 seconds at the bottom.
        QCOMPARE(last.duration, 2.0);
        QCOMPARE(last.position, kit::Toast::Position::Bottom);
    }

    void aPullWhoseFirstPageIsEmptyKeepsTheRows()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 3, u"special"_s);
        // From here on, specials page 1 answers with an empty data list.
        world.site.respond(World::pagePath(u"special"_s, 1), "{\"data\":[]}");
        pull(tab);
        QCOMPARE(toastTexts(tab->view()), (QStringList{u"刷新成功"_s, u"到底了！"_s}));
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 4);
        QCOMPARE(tab->refreshMarker(), 11);
        // The empty first page leaves the page at 1, and the 4 old rows stay.
        QCOMPARE(tab->page(), 1);
    }

    void aFailedPageChangesNothing()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 4, u"live"_s);
        // Page 2 now answers with status 500.
        world.site.failWith(World::pagePath(u"live"_s, 2), 500);
        loadMore(tab);
        // The failed page leaves both the page (2) and the rows (3) as they were. The failure
        // toast stays for 1 second in the centre, and the HUD is hidden again.
        QCOMPARE(tab->page(), 2);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 3);
        const Toasted failed = toastsUnder(tab->view()).last();
        QCOMPARE(failed.text, u"加载失败"_s);
        QCOMPARE(failed.duration, 1.0);
        QCOMPARE(failed.position, kit::Toast::Position::Center);
        QVERIFY(!tab->HUD()->isShown());

        // With the override removed, the same page 2 is asked for again and this time adds its
        // row.
        world.site.clearOverrides();
        loadMore(tab);
        QCOMPARE(world.site.requests(World::pagePath(u"live"_s, 2)).size(), 2);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 4);
    }

    // A pull while a load-more is on its way: the late page 2 neither replaces nor doubles the rows.
    void aPullDropsTheLoadMoreStillOnItsWay()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 4, u"live"_s);
        // The site holds back page 2, so the load-more is still open when the pull starts.
        world.site.hold(World::pagePath(u"live"_s, 2));
        Q_EMIT listOf(tab)->rootTableView()->loadMoreControl()->triggered();
        // Waits until the held request has actually reached the site.
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(World::pagePath(u"live"_s, 2)) == 1; }, 5000));
        pull(tab);
        world.site.releaseHeld();
        // Gives the released page 2 reply time to arrive and be handled.
        QTest::qWait(100);

        // Only the 3 rows of the pulled page 1 remain, with first id 60001, and the page is 2, as
        // after a first load.
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(kit::stringValue(kit::valueAt(listOf(tab)->dataArray().value(0), u"id"_s)), u"60001"_s);
        QCOMPARE(tab->page(), 2);
    }

    void userRowHeightsFollowTheSummary_data()
    {
        QTest::addColumn<QVariant>("summary");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<double>("labelHeight");
        QTest::newRow("none") << QVariant() << 40.0 << 0.0;
        QTest::newRow("empty") << QVariant(u""_s) << 75.0 << 0.0;
        QTest::newRow("225 points") << QVariant(QString(225, u'x')) << 90.0 << 15.0;
        QTest::newRow("226 points") << QVariant(QString(226, u'x')) << 105.0 << 30.0;
        QTest::newRow("450 points") << QVariant(QString(450, u'x')) << 105.0 << 30.0;
        QTest::newRow("451 points") << QVariant(QString(451, u'x')) << 120.0 << 45.0;
    }

    void userRowHeightsFollowTheSummary()
    {
        QFETCH(QVariant, summary);
        QFETCH(double, rowHeight);
        QFETCH(double, labelHeight);
        // A fixed measurer makes the heights independent of the fonts installed on the machine.
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(1.0, 15.0));
        QVariantMap user = usersRow(u"30001"_s, u"小鱼"_s);
        // An invalid QVariant stands for no summary key at all, which gives the short 40-point
        // row.
        if (summary.isValid())
            user.insert(u"summary"_s, summary);
        QCOMPARE(TableListViewController::rowHeight(2, user, false), rowHeight);
        // For the none case this measures the empty string, which is 0, as in the empty case.
        QCOMPARE(TableListViewController::descLabelHeight(summary.toString()), labelHeight);
    }

    void otherRowHeights()
    {
        // With no row data: live 125, specials 142, or 220 when the last argument is true, and
        // type 6 falls to 40.
        QCOMPARE(TableListViewController::rowHeight(4, QVariantMap(), false), 125.0);
        QCOMPARE(TableListViewController::rowHeight(3, QVariantMap(), false), 142.0);
        QCOMPARE(TableListViewController::rowHeight(3, QVariantMap(), true), 220.0);
        QCOMPARE(TableListViewController::rowHeight(6, QVariantMap(), false), 40.0);
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("ago");
        QTest::addColumn<QString>("text");
        // Each case gives seconds in the past. The text counts whole units of the largest fitting
        // size: 90 s is 1 minute, 10 days 1 week, and 400 days 1 year.
        QTest::newRow("59 s") << qint64(59) << u"刚刚"_s;
        QTest::newRow("90 s") << qint64(90) << u"1分钟前"_s;
        QTest::newRow("3 h") << qint64(3 * 3600 + 5) << u"3小时前"_s;
        QTest::newRow("10 days: a week and three days") << qint64(10 * 86400) << u"1周前"_s;
        QTest::newRow("400 days") << qint64(400 * 86400) << u"1年前"_s;
        // A time two hours ahead gives a negative count rather than a separate text.
        QTest::newRow("two hours ahead") << qint64(-2 * 3600) << u"-2小时前"_s;
    }

    void relativeTimes()
    {
        QFETCH(qint64, ago);
        QFETCH(QString, text);
        test::VirtualTime time;
        // Fixes now on the virtual clock, so the texts do not depend on the real date.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1405324800);
        kit::Clock::instance().setNow(now);
        QCOMPARE(TableListViewController::stringFrom1970TimeInterval(now.toSecsSinceEpoch() - ago), text);
        // The same moment given as decimal text must give the same result.
        QCOMPARE(TableListViewController::stringFrom1970TimeInterval(QString::number(now.toSecsSinceEpoch() - ago)),
                 text);
    }

    void rowsOpenWhatTheyLeadTo()
    {
        World world;
        // The second live row opens the live video screen for id 60002.
        kit::ViewController *screen = tapRow(world, tableTab(world, 4, u"live"_s), 1);
        const VideoArguments *live = test::argumentsOf(screen, scenes::LiveVideoViewController);
        QVERIFY(live);
        QCOMPARE(live->videoID, u"60002"_s);

        // A special opens a user list at a page-prefix address for the special's id with the app's
        // version text, titled with the special's title.
        auto *list = qobject_cast<UserListViewController *>(tapRow(world, tableTab(world, 3, u"special"_s), 0));
        QVERIFY(list);
        QCOMPARE(list->urlString(),
                 world.site.url(u"/api/kavelApp_action-specialList_sid-1_appver-%1_page-"_s.arg(KXCommon::appVersionText())));
        QCOMPARE(list->isTypeButtonPush(), true);
        QCOMPARE(list->userTitle(), u"深渊远征全攻略"_s);

        // A user row presents that user's home page for bid 30002, with a from=ios query, under
        // the user's nickname.
        screen = tapRow(world, tableTab(world, 2, u"users"_s), 1);
        const WebPageArguments *page = test::argumentsOf(screen, scenes::HomePageWebViewController);
        QVERIFY(page);
        QCOMPARE(page->urlString, world.site.url(u"/mobile/home_action-card_bid-30002.html?from=ios"_s));
        QCOMPARE(page->title, u"暴走萌新"_s);
        QVERIFY(page->isPresent);
    }

    // A special whose address lacks the template's tail goes to the list unchanged.
    void aSpecialWithoutTheTemplateTailIsHandedOverUnchanged()
    {
        World world;
        world.site.respond(World::pagePath(u"special"_s, 1),
                           "{\"data\":[{\"title\":\"T\",\"url\":\"http://127.0.0.1:1/list_id-3_page-\"}]}");
        auto *list = qobject_cast<UserListViewController *>(tapRow(world, tableTab(world, 3, u"special"_s), 0));
        QVERIFY(list);
        QCOMPARE(list->urlString(), u"http://127.0.0.1:1/list_id-3_page-"_s);
    }

    void followRepliesPickTheirMessage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("taps");
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QString>("toast");
        // Row 0 is user 30001, and row 2 is the signed-in user 10086, per the bid check below. Two
        // taps on row 0 reach the already-a-fan reply. The overrides replace the subscribe reply
        // to reach code 17, another code, or a code that is not a number, where the reply's msg is
        // shown instead.
        QTest::newRow("0: a new fan") << 0 << 1 << QByteArray() << u"加入粉丝成功"_s;
        QTest::newRow("8401: already a fan, named") << 0 << 2 << QByteArray() << u"你已经是 星火解说·小鱼 的粉丝"_s;
        QTest::newRow("-1: oneself") << 2 << 1 << QByteArray() << u"不能粉自己哦"_s;
        QTest::newRow("17: no such user") << 0 << 1 << QByteArray("{\"code\":17,\"msg\":\"x\"}") << u"用户不存在"_s;
        QTest::newRow("another code: its msg") << 0 << 1 << QByteArray("{\"code\":5,\"msg\":\"稍后再试\"}")
                                               << u"稍后再试"_s;
        QTest::newRow("a code that is no number: its msg")
            << 0 << 1 << QByteArray("{\"code\":\"abc\",\"msg\":\"稍后再试\"}") << u"稍后再试"_s;
    }

    void followRepliesPickTheirMessage()
    {
        QFETCH(int, row);
        QFETCH(int, taps);
        QFETCH(QByteArray, override);
        QFETCH(QString, toast);
        World world;
        // Signs in first; the signed-out path is covered by a later test.
        world.signIn();
        if (!override.isEmpty())
            world.site.respond(u"/app/www/apps/subscribe.php"_s, override);
        HomeTableViewController *tab = tableTab(world, 2, u"users"_s);
        auto *cell = qobject_cast<StarCell *>(cellAt(tab, row));
        for (int i = 0; i < taps; ++i) {
            cell->fenButton()->fireTouchUpInside();
            // Each tap waits for its own toast before the next tap, so the last toast belongs to
            // the last reply.
            QVERIFY(QTest::qWaitFor([&] { return toastTexts(tab->view()).size() == i + 1; }, 5000));
        }
        const Toasted shown = toastsUnder(tab->view()).last();
        QCOMPARE(shown.text, toast);
        QCOMPARE(shown.duration, 2.0);
        QCOMPARE(shown.position, kit::Toast::Position::Center);
        const QList<test::SiteRequest> sent = world.site.requests(u"/app/www/apps/subscribe.php"_s);
        // The follow request carries the bid of the row that was tapped.
        QCOMPARE(sent.last().queryValue(u"bid"_s), row == 0 ? u"30001"_s : u"10086"_s);

        const QList<kit::ServiceCall> events = kit::ServiceLog::shared().calls(u"analytics"_s);
        const bool followed = toast == u"加入粉丝成功"_s;
        int followEvents = 0;
        for (const kit::ServiceCall &call : events)
            if (call.args.value(u"eventId"_s) == u"user_follow"_s) {
                ++followEvents;
                QCOMPARE(call.args.value(u"attributes"_s).toMap(),
                         (QVariantMap{{u"bid"_s, u"10086"_s}, {u"TA_bid"_s, u"30001"_s}}));
            }
        // Exactly one user_follow event is expected after a new follow. In the two-tap case that
        // event comes from the first tap, which was a new follow. The other replies log none.
        QCOMPARE(followEvents, followed || taps == 2 ? 1 : 0);
    }

    void aFollowThatFailsOnTheNetworkShowsNothing()
    {
        World world;
        world.signIn();
        // The subscribe address now answers with status 502.
        world.site.failWith(u"/app/www/apps/subscribe.php"_s, 502);
        HomeTableViewController *tab = tableTab(world, 2, u"users"_s);
        qobject_cast<StarCell *>(cellAt(tab, 0))->fenButton()->fireTouchUpInside();
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(u"/app/www/apps/subscribe.php"_s) == 1; }, 5000));
        // Gives the failed reply time to be handled; no toast should appear.
        QTest::qWait(100);
        QVERIFY(toastTexts(tab->view()).isEmpty());
    }

    // Signed out, the login comes first; the follow goes out after it, for the user that was tapped,
    // even when a refresh has since reordered the rows.
    void aSignedOutFollowWaitsForTheLoginAndKeepsItsUser()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 2, u"users"_s);
        // Signed out, tapping row 1's follow presents the login instead of sending a request.
        qobject_cast<StarCell *>(cellAt(tab, 1))->fenButton()->fireTouchUpInside();
        world.time.advance(1);
        QVERIFY(FakeLogin::last);
        QCOMPARE(world.site.requestCount(u"/app/www/apps/subscribe.php"_s), 0);

        // After this refresh only one different user remains, at row 0, so the pending follow
        // cannot take its bid from the current rows.
        world.site.respond(World::pagePath(u"users"_s, 1), "{\"user\":[{\"bid\":\"10086\",\"nickname\":\"小明+战队\"}]}");
        pull(tab);
        QCOMPARE(listOf(tab)->rootTableView()->numberOfRowsInSection(0), 1);

        world.signIn();
        // Only once the login reports success does the follow go out, and it goes for 30002, the
        // user that was tapped.
        FakeLogin::last->succeed();
        QVERIFY(QTest::qWaitFor([&] { return toastTexts(tab->view()).contains(u"加入粉丝成功"_s); }, 5000));
        QCOMPARE(world.site.requests(u"/app/www/apps/subscribe.php"_s).last().queryValue(u"bid"_s), u"30002"_s);
    }

    void aLeftLoginSendsNothing()
    {
        World world;
        HomeTableViewController *tab = tableTab(world, 2, u"users"_s);
        qobject_cast<StarCell *>(cellAt(tab, 0))->fenButton()->fireTouchUpInside();
        world.time.advance(1);
        // Leaving the login without signing in drops the pending follow.
        FakeLogin::last->leave();
        world.time.advance(1);
        QTest::qWait(50);
        QCOMPARE(world.site.requestCount(u"/app/www/apps/subscribe.php"_s), 0);
    }

    void openingOnCellularWarnsAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("position");
        // Cellular warns in the centre and no network shows its toast at the bottom. Both toasts
        // stay for 3 seconds.
        QTest::newRow("cellular") << int(kit::Reachability::Status::Cellular) << u"你刚离开了Wi-Fi，小心流量哦~"_s
                                  << int(kit::Toast::Position::Center);
        QTest::newRow("none") << int(kit::Reachability::Status::None) << u"没有网络"_s
                              << int(kit::Toast::Position::Bottom);
    }

    void openingOnCellularWarnsAtOnce()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(int, position);
        World world;
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status(status));
        auto *tab = new HomeTableViewController;
        tab->setCellType(4);
        tab->setUrlString(world.listURL(u"live"_s));
        // No settle here: the toast must already be there as soon as the tab is shown.
        world.show(tab);
        const QList<Toasted> toasts = toastsUnder(tab->view());
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.first().text, toast);
        QCOMPARE(toasts.first().duration, 3.0);
        QCOMPARE(int(toasts.first().position), position);
    }

private:
    // Holds a FreshStart only between init and cleanup.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(TableTabsTest)
#include "tst_table_tabs.moc"
