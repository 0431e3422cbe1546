/*
 * Drives the points hub through a Stage fixture and checks its offer-wall rows. Tapping a row must
 * log the expected service call and show the matching wall, and a wall's return or close notice
 * must reload the hub's config and counts only while the hub is still alive. Most steps advance
 * the Stage's virtual time or call settle after a present, tap or close, so animations and
 * deferred work run before the checks. Service calls are read through ServiceLog::shared(), either
 * as the calls made after a size snapshot or as the last call of a kind. The later tests build the
 * two list walls directly with canned offers and check their cells, reports, task alerts and the
 * ad row's layout.
 */
#include "PointsFixture.h"

#include "kit/core/NotificationCenter.h"
#include "kit/services/DianjoySDK.h"
#include "kit/services/DianruSDK.h"
#include "kit/services/YijifenSDK.h"
#include "points/AdListTableViewCell.h"
#include "points/ChuKongCell.h"
#include "points/ChuKong_ViewController.h"
#include "points/DuoMengViewController.h"

using namespace pointstest;

namespace {

// The "service.call" names the log recorded after its first `from` calls, of one service or all.
QStringList namesSince(qsizetype from, const QString &service = {})
{
    QStringList names;
    // mid(from) drops the calls logged before the snapshot, so a from at or past the end yields an
    // empty list and no names; an empty service keeps calls of every service.
    for (const kit::ServiceCall &call : kit::ServiceLog::shared().calls().mid(from))
        if (service.isEmpty() || call.service == service)
            names << call.name();
    return names;
}

// What the hub presents now, inside its wrapper when it has one.
kit::ViewController *presentedScreen(kit::ViewController *hub)
{
    kit::ViewController *presented = hub->presentedViewController();
    // A null presented controller fails the cast and falls through to return null, so callers get
    // nullptr when the hub presents nothing.
    if (auto *nav = qobject_cast<kit::NavigationController *>(presented))
        return nav->topViewController();
    return presented;
}

} // namespace

// Each slot builds its own local Stage, so its hub, site responses and virtual time start fresh;
// calls are checked only after a snapshot or as the last of a kind, so calls logged earlier do not
// affect a test.
class WallsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the adname tapped in the hub with the call that must follow and the name the
    // shown screen must have: a wall title for SDK screens, or the hub's own scene name for domob
    // and cocounion.
    void eachRowOpensItsNetworksWall_data()
    {
        QTest::addColumn<QString>("adname");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("screen");
        QTest::newRow("waps") << u"waps"_s << u"waps.showOffers"_s << u"waps 任务墙"_s;
        QTest::newRow("youmi") << u"youmi"_s << u"youmi.showOffers"_s << u"youmi 任务墙"_s;
        QTest::newRow("dianjoy") << u"dianjoy"_s << u"dianjoy.showOfferWall"_s << u"dianjoy 任务墙"_s;
        QTest::newRow("miidi") << u"miidi"_s << u"miidi.showAppOffers"_s << u"miidi 任务墙"_s;
        QTest::newRow("dianru") << u"dianru"_s << u"dianru.showOfferWall"_s << u"dianru 任务墙"_s;
        QTest::newRow("yijifen") << u"yijifen"_s << u"yijifen.wallScreen"_s << u"yijifen 任务墙"_s;
        QTest::newRow("domob") << u"domob"_s << u"domob.manager"_s << u"DuoMengViewController"_s;
        QTest::newRow("cocounion") << u"cocounion"_s << u"cocounion.requestOfferList"_s
                                   << u"ChuKong_ViewController"_s;
    }

    void eachRowOpensItsNetworksWall()
    {
        QFETCH(QString, adname);
        QFETCH(QString, call);
        QFETCH(QString, screen);
        Stage stage;
        // Every network open, none finished.
        stage.site.respond(kCountsPath, R"({"jifen": 10})", "text/html");
        // open must succeed before the tap, or the row lookup below would run against a hub that
        // never appeared.
        QVERIFY(stage.open());
        // Snapshot of the log's size, so namesSince sees only the calls caused by the tap.
        const qsizetype before = kit::ServiceLog::shared().calls().size();
        stage.tapRow(adname);

        // The failure message lists every call seen for this service, which shows a wrong name
        // instead of only a missing one.
        QVERIFY2(namesSince(before, adname).contains(call), qPrintable(namesSince(before, adname).join(u", "_s)));
        // A wall drawn by an SDK screen reports itself through OfferWallScreen::current; otherwise
        // the hub presented its own screen, and its scene name is read from what the hub presents.
        if (kit::OfferWallScreen *wall = kit::OfferWallScreen::current())
            QCOMPARE(wall->wallTitle(), screen);
        else
            QCOMPARE(test::sceneOf(presentedScreen(stage.hub)), screen);
        // The walls the hub presents itself come in the app's wrapper, except the SDK's own screen.
        if (adname == u"domob"_s || adname == u"cocounion"_s)
            QVERIFY(qobject_cast<CustomNavViewController *>(stage.hub->presentedViewController()));
        if (adname == u"yijifen"_s)
            QVERIFY(qobject_cast<kit::YijifenWallViewController *>(stage.hub->presentedViewController()));
        // The logged delegate argument must read as a null QObject; an absent key also converts to
        // nullptr here, so both pass.
        if (adname == u"miidi"_s)
            QVERIFY(kit::ServiceLog::shared().last(u"miidi"_s, u"showAppOffers"_s).args.value(u"delegate"_s).value<QObject *>()
                    == nullptr);
    }

    void anEndedRowOpensNothing()
    {
        Stage stage;
        // Unlike the first test, no counts response is set, so the fixture's defaults apply, and
        // under them the domob row counts as finished.
        QVERIFY(stage.open());
        const qsizetype before = kit::ServiceLog::shared().calls().size();
        stage.tapRow(u"domob"_s); // 3 of 3
        // No service filter: a call to any service after the tap fails the test.
        QVERIFY(namesSince(before).isEmpty());
        QVERIFY(!stage.hub->presentedViewController());
    }

    void dianruWallShowsTheStatusBarAndGetsTheHubsAnswers()
    {
        Stage stage;
        // Hiding the status bar first is what lets the check below show that the dianru row turned
        // it back on.
        stage.window.setStatusBarHidden(true);
        QVERIFY(stage.open());
        stage.tapRow(u"dianru"_s);
        QVERIFY(!stage.window.isStatusBarHidden());
        const auto call = kit::ServiceLog::shared().last(u"dianru"_s, u"showOfferWall"_s);
        // The key is compared as an exact literal; it comes from the hub and not from the test.
        QCOMPARE(call.args.value(u"applicationKey"_s).toString(), u"9824f2d4cbfaf430"_s);
        // The user id passed on is the fixture's device id kDevice.
        QCOMPARE(call.args.value(u"userId"_s).toString(), kDevice);
    }

    void dianruForgetsTheHubWhenItGoes()
    {
        Stage stage;
        QVERIFY(stage.open());
        // Opening the hub registers it as the SDK's delegate; the comparison goes through the
        // DianruDelegate base pointer, which is the type the SDK stores.
        QCOMPARE(kit::DianruSDK::delegate(), static_cast<kit::DianruDelegate *>(stage.hub.data()));
        // Going back starts an animated pop; the two seconds of virtual time let it end, and
        // QTRY_VERIFY waits until the hub's guarded pointer is cleared by deletion.
        stage.hub->goBackNav(nullptr);
        stage.time.advance(2);
        QTRY_VERIFY(!stage.hub);
        // Once the hub is gone the SDK must hold no delegate, so later callbacks cannot reach a
        // deleted object.
        QVERIFY(!kit::DianruSDK::delegate());
    }

    void returningFromTheYoumiWallReloadsTheTasks()
    {
        Stage stage;
        QVERIFY(stage.open());
        stage.tapRow(u"youmi"_s);
        // Cleared after the tap, so only requests caused by closing the wall are counted.
        stage.site.clearRequests();
        kit::OfferWallScreen::current()->close();
        stage.time.advance(1);
        QVERIFY(stage.settle());
        // The hub appearing again reloads, and so does the block the wall runs on its return.
        QCOMPARE(stage.site.requestCount(kConfigPath), 2);
        QCOMPARE(stage.site.requestCount(kCountsPath), 3);
    }

    void youmiReturnAfterTheHubLeftDoesNothing()
    {
        Stage stage;
        QVERIFY(stage.open());
        stage.tapRow(u"youmi"_s);
        // The hub leaves while the wall is still open, so the wall's return block runs against a
        // hub that no longer exists.
        stage.hub->goBackNav(nullptr);
        stage.time.advance(2);
        QTRY_VERIFY(!stage.hub);
        stage.site.clearRequests();
        kit::OfferWallScreen::current()->close();
        stage.time.advance(1);
        // A short real wait gives any queued return work the chance to run before checking that no
        // request of any path was made.
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(), 0);
    }

    void eachDianjoyVisitReloadsOnceOnItsClose()
    {
        Stage stage;
        QVERIFY(stage.open());
        // Two visits show that each close reloads once and that reloads do not pile up from one
        // visit to the next.
        for (int visit = 0; visit < 2; ++visit) {
            stage.tapRow(u"dianjoy"_s);
            // justOne is set by tapping the dianjoy row and must be cleared again by the wall's
            // close, as checked after settling.
            QVERIFY(stage.hub->justOne());
            stage.site.clearRequests();
            kit::OfferWallScreen::current()->close();
            stage.time.advance(1);
            QVERIFY(stage.settle());
            QVERIFY(!stage.hub->justOne());
            // One reload for the hub appearing again, one for the wall's close.
            QCOMPARE(stage.site.requestCount(kConfigPath), 2);
        }
        // A close notice without a visit reloads nothing.
        stage.site.clearRequests();
        // With justOne cleared, a bare close notice must cause no config request.
        kit::NotificationCenter::defaultCenter().post(kit::DianjoySDK::willCloseNotification());
        QVERIFY(stage.settle());
        QCOMPARE(stage.site.requestCount(kConfigPath), 0);
    }

    void dianjoyCloseAfterTheHubWentReachesNothing()
    {
        Stage stage;
        QVERIFY(stage.open());
        stage.tapRow(u"dianjoy"_s);
        kit::OfferWallScreen::current()->close();
        stage.time.advance(1);
        QVERIFY(stage.settle());
        stage.hub->goBackNav(nullptr);
        stage.time.advance(2);
        QTRY_VERIFY(!stage.hub);
        stage.site.clearRequests();
        // The hub has been deleted, so the close notice must reach no observer; the wait and zero
        // count show that nothing requested anything.
        kit::NotificationCenter::defaultCenter().post(kit::DianjoySDK::willCloseNotification());
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(), 0);
    }

    void cocounionWallDrawsTheOffers()
    {
        Stage stage;
        // Two canned offers, each given as id, title, coins, an empty fourth field and content
        // text.
        kit::CocounionSDK::setOffersForTesting({{u"o1"_s, u"竹林探险"_s, u"30"_s, {}, u"下载后注册"_s},
                                                {u"o2"_s, u"天气早知道"_s, u"12"_s, {}, u"安装并打开"_s}});
        auto *wall = kit::Storyboard::main().instantiateAs<ChuKong_ViewController>(scenes::ChuKong_ViewController);
        QVERIFY(wall);
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);
        QCOMPARE(wall->marrItem().size(), 2);
        // Index {0, 1} is section 0, row 1, the second offer; its coins "12" are shown as "12豆豆",
        // with the unit appended to the offer's number.
        auto *cell = qobject_cast<ChuKongCell *>(wall->tableView()->cellForRowAtIndexPath({0, 1}));
        QVERIFY(cell);
        QCOMPARE(cell->title()->text(), u"天气早知道"_s);
        QCOMPARE(cell->coinsLabel()->text(), u"12豆豆"_s);
        QCOMPARE(cell->content()->text(), u"安装并打开"_s);
        // The offer's fourth field is empty, yet the logo must still hold an image.
        QVERIFY(!cell->logoImage()->image().isNull());
        QCOMPARE(wall->tableView()->separatorStyle(), kit::TableView::SeparatorStyle::None);

        // goBackNav on the wall dismisses the whole wrapper; after one second nothing stays
        // presented on the stage's navigation.
        wall->goBackNav(nullptr);
        stage.time.advance(1);
        QVERIFY(!stage.nav->presentedViewController());
    }

    void cocounionListErrorLeavesTheTableEmpty()
    {
        Stage stage;
        // An empty offer list with an error text: the table stays at zero rows and no alert is
        // raised for the error.
        kit::CocounionSDK::setOffersForTesting({}, u"网络不可用"_s);
        auto *wall = new ChuKong_ViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);
        QCOMPARE(wall->tableView()->numberOfRowsInSection(0), 0);
        QVERIFY(!kit::AlertView::current());
    }

    void cocounionTaskAlert_data()
    {
        // Each row gives the offer's tasks, the alert button to click, the alert's title, message
        // and two button titles joined by slashes, and the task names expected to be opened.
        QTest::addColumn<QList<kit::CocounionTask>>("tasks");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QStringList>("opened");
        const QList<kit::CocounionTask> tasks{{u"注册账号"_s, u"注册后领取30豆豆"_s}, {u"第二步"_s, {}}};
        // Button 1 takes the task, so the first task's name is opened; button 0 declines and opens
        // nothing.
        QTest::newRow("take the task") << tasks << 1 << u"注册账号/注册后领取30豆豆/暂不领取任务/领取任务"_s
                                       << QStringList{u"注册账号"_s};
        QTest::newRow("not now") << tasks << 0 << u"注册账号/注册后领取30豆豆/暂不领取任务/领取任务"_s
                                 << QStringList{};
        // With no tasks the alert has one button, so its second title is empty and the joined text
        // ends in a slash.
        QTest::newRow("no tasks") << QList<kit::CocounionTask>{} << 0 << u"数据错误/任务缺失/确定/"_s
                                  << QStringList{};
    }

    void cocounionTaskAlert()
    {
        QFETCH(QList<kit::CocounionTask>, tasks);
        QFETCH(int, button);
        QFETCH(QString, alert);
        QFETCH(QStringList, opened);
        Stage stage;
        kit::CocounionSDK::setOffersForTesting({{u"o1"_s, u"竹林探险"_s, u"30"_s, {}, u"下载后注册"_s}});
        // The detail for offer o1 holds the row's tasks, so selecting that offer's row shows the
        // alert built from them.
        kit::CocounionSDK::setDetailForTesting(u"o1"_s, {tasks});
        auto *wall = new ChuKong_ViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);
        // Snapshot taken after the wall loaded, so only calls caused by the selection and the
        // click are collected.
        const qsizetype before = kit::ServiceLog::shared().calls().size();
        wall->didSelectRowAtIndexPath(wall->tableView(), {0, 0});
        stage.time.advance(1);

        kit::AlertView *shown = kit::AlertView::current();
        QVERIFY(shown);
        // A missing second button reads as an empty title, which is why the no-task case ends in
        // "/".
        QCOMPARE(u"%1/%2/%3/%4"_s.arg(shown->title(), shown->message(), shown->buttonTitleAtIndex(0),
                                      shown->buttonTitleAtIndex(1)),
                 alert);
        shown->clickButton(button);
        stage.time.advance(1);
        QStringList clicked;
        // Only cocounion clickAndOpen calls count; each adds its task argument, so the list shows
        // the order and number of opens.
        for (const auto &call : kit::ServiceLog::shared().calls().mid(before))
            if (call.service == u"cocounion"_s && call.call == u"clickAndOpen"_s)
                clicked << call.args.value(u"task"_s).toString();
        QCOMPARE(clicked, opened);
    }

    void domobWallDrawsTheFirstListAndReportsBoth()
    {
        Stage stage;
        // Three ads in the first list, one in the second, plus one floating-ad extended entry.
        kit::DomobManager::setAdsForTesting(
            {{u"a"_s, u"海风跑酷"_s, u"20"_s, {u"下载安装"_s, u"首次有效"_s}, {}},
             {u"b"_s, u"记账小本"_s, u"10"_s, {u"注册"_s}, {}},
             {u"c"_s, u"每日一句"_s, u"5"_s, {}, {}}},
            {{u"z"_s, u"轻阅读"_s, u"6"_s, {}, {}}},
            {{kit::DomobExtendedInfo::Kind::FloatingAd, {u"http://logo"_s, u"http://target"_s}}});
        auto *wall = new DuoMengViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);

        // The manager is created with a fixed publisher id and the device id kDevice as user id.
        const auto made = kit::ServiceLog::shared().last(u"domob"_s, u"manager"_s);
        QCOMPARE(made.args.value(u"publisherId"_s).toString(), u"10119be7995b5d0e"_s);
        QCOMPARE(made.args.value(u"userId"_s).toString(), kDevice);
        // Two sections, but only section 0 is filled with the first list; the second list is kept
        // in bareList and section 1 has no rows.
        QCOMPARE(wall->tableView()->numberOfSections(), 2);
        QCOMPARE(wall->tableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(wall->tableView()->numberOfRowsInSection(1), 0);
        QCOMPARE(wall->tableView()->frame(), QRectF(0, 0, 320, 504));
        QCOMPARE(wall->bareList().size(), 1);

        QStringList rows;
        for (int row = 0; row < 3; ++row) {
            auto *cell = qobject_cast<AdListTableViewCell *>(wall->tableView()->cellForRowAtIndexPath({0, row}));
            QVERIFY(cell);
            // Each row is title|points|detail|rule; a detail list of two items fills both detail
            // and rule, so "记账小本" with one item gives an empty rule and "每日一句" with none gives two
            // empty fields.
            rows << u"%1|%2|%3|%4"_s.arg(cell->titleLabel()->text(), cell->pointLabel()->text(),
                                         cell->detailLabel()->text(), cell->ruleLabel()->text());
        }
        QCOMPARE(rows, (QStringList{u"海风跑酷|20豆豆|下载安装|首次有效"_s, u"记账小本|10豆豆|注册|"_s,
                                    u"每日一句|5豆豆||"_s}));

        QStringList reports;
        // Every report call on domob is collected in log order with its ads joined by commas; an
        // empty ads list leaves a trailing space after the name.
        for (const auto &call : kit::ServiceLog::shared().calls(u"domob"_s))
            if (call.call.startsWith(u"report"_s))
                reports << call.call + u' ' + call.args.value(u"ads"_s).toStringList().join(u',');
        // Expected order: impressions for the first list, then for the second, then the floating
        // impression and presence, both without ads.
        QCOMPARE(reports, (QStringList{u"reportImpression 海风跑酷,记账小本,每日一句"_s, u"reportImpression 轻阅读"_s,
                                       u"reportFloatingImpression "_s, u"reportPresence "_s}));
    }

    void domobRowTapHandsTheAdToTheSDK()
    {
        Stage stage;
        auto *wall = new DuoMengViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);
        wall->didSelectRowAtIndexPath(wall->tableView(), {0, 1});
        stage.time.advance(1);
        QCOMPARE(kit::ServiceLog::shared().last(u"domob"_s, u"reportClick"_s).args.value(u"ad"_s).toString(),
                 u"记账小本"_s);
        // After the tap the selection must be cleared, so no row stays highlighted.
        QVERIFY(!wall->tableView()->indexPathForSelectedRow().isValid());
    }

    void domobBackReportsTheTimeOnScreen()
    {
        Stage stage;
        auto *wall = new DuoMengViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        // 2.5 seconds of virtual time on screen are reported in milliseconds: 2.5 × 1000 gives the
        // 2500 duration checked below.
        stage.time.advance(2.5);
        wall->goBackNav(nullptr);
        QCOMPARE(kit::ServiceLog::shared().last(u"domob"_s, u"reportClose"_s).args.value(u"duration"_s).toDouble(),
                 2500.0);
        stage.time.advance(1);
        QVERIFY(!stage.nav->presentedViewController());
    }

    void domobWithoutAdsStaysEmpty()
    {
        Stage stage;
        // Both ad lists empty, so section 0 gets no rows.
        kit::DomobManager::setAdsForTesting({}, {});
        auto *wall = new DuoMengViewController;
        stage.nav->presentViewController(new CustomNavViewController(wall), true);
        stage.time.advance(1);
        QCOMPARE(wall->tableView()->numberOfRowsInSection(0), 0);
    }

    void adRowLayout()
    {
        // A cell built alone, outside any table, takes its default width of 320.
        AdListTableViewCell cell(kit::TableViewCell::Style::Default, u"ADCell"_s);
        cell.show();
        QCOMPARE(cell.reuseIdentifier(), u"ADCell"_s);
        // The point block is 80 wide and sits at x = 320 − 80 = 240, flush with the right edge.
        QCOMPARE(cell.leftView()->frame(), QRectF(240, 0, 80, 70));
        QCOMPARE(cell.leftView()->parentWidget(), &cell);
        // The point label's frame is relative to the block it lives in, not to the cell.
        QCOMPARE(cell.pointLabel()->frame(), QRectF(0, 29, 80, 15));
        QCOMPARE(cell.pointLabel()->parentWidget(), cell.leftView());
        QCOMPARE(cell.arrowImage()->frame(), QRectF(28, 23, 24, 24));
        QCOMPARE(cell.iconImageView()->frame(), QRectF(12, 17, 35, 35));
        QCOMPARE(cell.iconImageView()->cornerRadius(), 10.0);
        QCOMPARE(cell.titleLabel()->frame(), QRectF(60, 10, 180, 15));
        QCOMPARE(cell.detailLabel()->frame(), QRectF(60, 32, 180, 12));
        QCOMPARE(cell.ruleLabel()->frame(), QRectF(60, 50, 180, 12));
        QCOMPARE(cell.ruleLabel()->textColor(), QColor(226, 47, 26));
        QVERIFY(cell.unitLabel()->isHidden());
        QVERIFY(!cell.arrowImage()->image().isNull());

        // Wider cells keep the block at the right edge.
        cell.setFrame(QRectF(0, 0, 400, 70));
        // At width 400 the block moves to 400 − 80 = 320 and keeps its width.
        QCOMPARE(cell.leftView()->frame(), QRectF(320, 0, 80, 70));

        cell.pointLabel()->setText(u"5豆豆"_s);
        // Type 0 paints the block red, hides the arrow and keeps the point text; type 1 paints it
        // blue, shows the arrow and clears that text.
        cell.setCellType(0);
        QCOMPARE(cell.leftView()->backgroundColor(), QColor(Qt::red));
        QVERIFY(cell.arrowImage()->isHidden());
        QCOMPARE(cell.pointLabel()->text(), u"5豆豆"_s);
        cell.setCellType(1);
        QCOMPARE(cell.leftView()->backgroundColor(), QColor::fromRgbF(0.075, 0.42, 0.88));
        QVERIFY(!cell.arrowImage()->isHidden());
        QVERIFY(cell.pointLabel()->text().isEmpty());
    }
};

KAVEL_TEST(WallsTest)
#include "tst_walls.moc"
