/*
 * Tests the points hub: the task rows worked out from config and counts, the requests it sends
 * when it appears, its tabs, how it leaves on failures and how a pull to refresh ends, plus the
 * colours and keys of each edition. taskRowLook is tested alone on one config entry and a map of
 * finished counts. The page tests use the Stage fixture, whose test site answers the config and
 * counts paths with its own replies unless a test sets a reply, holds one or makes it fail.
 * Virtual time is advanced after each tap so that animations and queued work finish before the
 * checks.
 */
#include "PointsFixture.h"

#include "kit/http/Reachability.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "points/HubGiftPage.h"
#include "points/HubMallPage.h"
#include "points/OfferWalls.h"

#include <QCoreApplication>
#include <QDir>

using namespace pointstest;

class HubTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void taskRowLooks_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QVariantMap>("finished");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<bool>("open");
        // Builds one config entry in which only adname, status and task vary.
        const auto entry = [](const QString &adname, int status, const QVariant &task) {
            return QVariantMap{{u"adname"_s, adname}, {u"name"_s, u"任务墙"_s}, {u"status"_s, status}, {u"task"_s, task}};
        };
        // A row opens only while status is 1 and the finished count is below task. Counts come as
        // strings but compare as numbers, so 10 of 9 ends the row, and a task given as text
        // compares the same way.
        QTest::newRow("open, 3 of 5") << entry(u"waps"_s, 1, 5) << QVariantMap{{u"waps"_s, u"3"_s}} << u"(3/5)"_s << true;
        QTest::newRow("5 of 5 ends") << entry(u"waps"_s, 1, 5) << QVariantMap{{u"waps"_s, u"5"_s}} << u"(5/5)"_s << false;
        QTest::newRow("6 of 5 is done too") << entry(u"waps"_s, 1, 5) << QVariantMap{{u"waps"_s, u"6"_s}} << u"(6/5)"_s
                                            << false;
        QTest::newRow("counts compare as numbers") << entry(u"youmi"_s, 1, 9) << QVariantMap{{u"youmi"_s, u"10"_s}}
                                                   << u"(10/9)"_s << false;
        QTest::newRow("required as text") << entry(u"youmi"_s, 1, u"12"_s) << QVariantMap{{u"youmi"_s, u"9"_s}}
                                          << u"(9/12)"_s << true;
        QTest::newRow("ended whatever the counts") << entry(u"domob"_s, 2, 5) << QVariantMap{{u"domob"_s, u"0"_s}}
                                                   << u"(0/5)"_s << false;
        // A network missing from the finished counts counts as 0.
        QTest::newRow("missing count shows 0") << entry(u"dianru"_s, 1, 2) << QVariantMap{} << u"(0/2)"_s << true;
        // An adname outside the known networks gets no count text and never opens.
        QTest::newRow("network outside the eight") << entry(u"other"_s, 1, 5) << QVariantMap{{u"other"_s, u"1"_s}}
                                                   << QString() << false;
        QTest::newRow("unknown status") << entry(u"waps"_s, 3, 5) << QVariantMap{} << u"(0/5)"_s << false;
    }

    void taskRowLooks()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QVariantMap, finished);
        QFETCH(QString, counts);
        QFETCH(bool, open);
        const TaskRowLook look = taskRowLook(entry, finished);
        QCOMPARE(look.name, u"任务墙"_s);
        QCOMPARE(look.countText, counts);
        QCOMPARE(look.open, open);
    }

    void showsTheBalanceAndOneRowPerOpenNetwork()
    {
        Stage stage;
        QVERIFY(stage.open());
        JFQ_FourViewController *hub = stage.hub;
        // These values come from the test site's own replies: a balance of 120 and eight open
        // networks.
        QCOMPARE(hub->titleLabel()->text(), u"当前豆豆数:120"_s);
        QCOMPARE(hub->points(), 120);
        // Each row reads name, count text, status title, and " ×" when its button is disabled;
        // rows with finished at or above task end.
        QCOMPARE(stage.rows(), (QStringList{
                                   u"彩虹任务墙 (0/5) 进入"_s,
                                   u"星光任务墙 (2/5) 进入"_s,
                                   u"晨曦任务墙 (1/4) 进入"_s,
                                   u"海风任务墙 (3/3) 结束 ×"_s,
                                   u"竹林任务墙 (1/6) 进入"_s,
                                   u"山泉任务墙 (6/5) 结束 ×"_s,
                                   u"云朵任务墙 (0/3) 进入"_s,
                                   u"萤火任务墙 (0/2) 进入"_s,
                               }));
        QVERIFY(hub->ruleTextView()->text().startsWith(u"1. 每完成一个任务墙里的任务"_s));
        QCOMPARE(hub->leftTitleLabel()->text(), u"卡豆"_s);
        // Edition 1 takes the second colour dictionary.
        QCOMPARE(hub->titleLabel()->backgroundColor(), QColor(u"#3A2148"_s));
        QCOMPARE(hub->titleLabel()->textColor(), QColor(u"#F7E7B4"_s));
        QCOMPARE(hub->ruleTextView()->textColor(), QColor(u"#5E4B6B"_s));
        auto *cell = qobject_cast<FirstTableViewCell *>(hub->firstTableView()->cellForRowAtIndexPath({0, 0}));
        // The corner pixel of the status button's image, normal and highlighted, gives the
        // edition's button colours.
        QCOMPARE(cell->statueButton()->backgroundImage().toImage().pixelColor(0, 0), QColor(u"#C9A24B"_s));
        QCOMPARE(cell->statueButton()->backgroundImage(kit::ControlState::Highlighted).toImage().pixelColor(0, 0),
                 QColor(u"#9C7C33"_s));
        // Task rows are 45 high.
        QCOMPARE(hub->firstTableView()->rectForRowAtIndexPath({0, 1}).height(), 45.0);

        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"hub.png"_s);
        QVERIFY(stage.window.snapshot(path));
    }

    void appearanceOnTheTasksTabAsksConfigOnceAndCountsTwice()
    {
        Stage stage;
        QVERIFY(stage.open());
        QCOMPARE(stage.site.requestCount(kConfigPath), 1);
        QCOMPARE(stage.site.requestCount(kCountsPath), 2);
    }

    void hiddenAndEndedNetworks()
    {
        Stage stage;
        // Status 0 hides a network and status 2 shows it as ended; the status given as the string
        // "1" still counts as open.
        stage.site.respond(kConfigPath, R"({"ios": {"rule2": "规则", "third": [
            {"adname": "waps", "name": "甲", "task": 5, "status": 0},
            {"adname": "youmi", "name": "乙", "task": 5, "status": 2},
            {"adname": "miidi", "name": "丙", "task": 3, "status": "1"}]}})",
                           "text/html");
        // The counts reply carries the balance under jifen as text and the finished count of each
        // network as a number.
        stage.site.respond(kCountsPath, R"({"jifen": "88", "youmi": 1})", "text/html");
        QVERIFY(stage.open());
        QCOMPARE(stage.rows(), (QStringList{u"乙 (1/5) 结束 ×"_s, u"丙 (0/3) 进入"_s}));
        QCOMPARE(stage.hub->titleLabel()->text(), u"当前豆豆数:88"_s);
        QCOMPARE(stage.hub->ruleTextView()->text(), u"规则"_s);
    }

    // Each counts reply stands alone: a wall it leaves out has no finished tasks now.
    void aWallLeftOutOfALaterReplyCountsNone()
    {
        Stage stage;
        stage.site.respond(kConfigPath, R"({"ios": {"rule2": "规则", "third": [
            {"adname": "youmi", "name": "乙", "task": 5, "status": 1},
            {"adname": "miidi", "name": "丙", "task": 3, "status": 1}]}})",
                           "text/html");
        stage.site.respond(kCountsPath, R"({"jifen": "88", "youmi": 4, "miidi": 2})", "text/html");
        QVERIFY(stage.open());
        QCOMPARE(stage.rows(), (QStringList{u"乙 (4/5) 进入"_s, u"丙 (2/3) 进入"_s}));

        stage.site.respond(kCountsPath, R"({"jifen": "90", "miidi": 3})", "text/html");
        stage.hub->requestUserPoints();
        QVERIFY(stage.settle());
        stage.time.advance(1);
        QCOMPARE(stage.hub->titleLabel()->text(), u"当前豆豆数:90"_s);
        // miidi now reaches 3 of 3, so its row ends.
        QCOMPARE(stage.rows(), (QStringList{u"乙 (0/5) 进入"_s, u"丙 (3/3) 结束 ×"_s}));
    }

    // Rules of a megabyte without a space show cut, as every laid-out text.
    void hugeRulesAreCut()
    {
        Stage stage;
        stage.site.respond(kConfigPath, R"({"ios": {"rule2": ")" + QByteArray(1048576, 'R') + R"(", "third": []}})",
                           "text/html");
        QVERIFY(stage.open());
        // Cut to 5000 characters followed by an ellipsis.
        QCOMPARE(stage.hub->ruleTextView()->text(), QString(5000, u'R') + u"…"_s);
    }

    void aTaskFinishedOnTheSiteShowsWhenTheHubIsBack()
    {
        Stage stage;
        QVERIFY(stage.open());
        // Tapping the open waps row presents the offer wall screen.
        stage.tapRow(u"waps"_s);
        QVERIFY(kit::OfferWallScreen::current());

        // The site's credit path adds 30 points to waps for this device; the request has to finish
        // before the wall closes.
        const QString creditURL = stage.site.url(u"/offerwall/credit?adname=waps&points=30&udid="_s + kDevice);
        bool credited = false;
        kit::http::Client::shared().get(creditURL, nullptr, [&](const kit::http::Response &) { credited = true; });
        QTRY_VERIFY(credited);

        kit::OfferWallScreen::current()->close();
        stage.time.advance(1);
        QVERIFY(stage.settle());
        // Closing the wall makes the hub appear again and load anew: 120 plus 30 gives 150, and
        // the second row goes from 2 to 3.
        QCOMPARE(stage.hub->titleLabel()->text(), u"当前豆豆数:150"_s);
        QCOMPARE(stage.rows().at(1), u"星光任务墙 (3/5) 进入"_s);
    }

    void anAppearanceOnAnotherTabSendsNothing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("mall") << JFQ_FourViewController::mallTabTag;
        QTest::newRow("gifts") << JFQ_FourViewController::giftsTabTag;
        QTest::newRow("rules") << JFQ_FourViewController::rulesTabTag;
    }

    void anAppearanceOnAnotherTabSendsNothing()
    {
        QFETCH(int, tab);
        Stage stage;
        // Signed in, so the gifts and mall tabs open without asking for a login.
        UserInfo::sharedInfo().setDidLogin(true);
        QVERIFY(stage.open());
        kit::Button *button = stage.hub->JFQ_newButtons().at(tab - JFQ_FourViewController::tasksTabTag);
        button->fireTouchUpInside();
        stage.time.advance(1);
        QCOMPARE(stage.hub->selectBtn(), button);
        QVERIFY(button->isSelected());
        QVERIFY(!stage.hub->JFQ_newButtons().first()->isSelected());
        // Cleared after switching, so the counts below cover only the return from the wall.
        stage.site.clearRequests();

        // A wall over the hub and back: the hub appears again.
        kit::OfferWallScreen::present(u"墙"_s, stage.hub);
        stage.time.advance(1);
        kit::OfferWallScreen::current()->close();
        stage.time.advance(1);
        QVERIFY(stage.settle());
        QCOMPARE(stage.site.requestCount(kConfigPath), 0);
        QCOMPARE(stage.site.requestCount(kCountsPath), 0);
    }

    void tabsBringTheirPageToTheFront_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("hudOnTop");
        QTest::newRow("mall") << JFQ_FourViewController::mallTabTag << true;
        QTest::newRow("gifts") << JFQ_FourViewController::giftsTabTag << true;
        // The rules tab is the only one that leaves the HUD beneath its page.
        QTest::newRow("rules") << JFQ_FourViewController::rulesTabTag << false;
        QTest::newRow("tasks") << JFQ_FourViewController::tasksTabTag << true;
    }

    void tabsBringTheirPageToTheFront()
    {
        QFETCH(int, tab);
        QFETCH(bool, hudOnTop);
        Stage stage;
        UserInfo::sharedInfo().setDidLogin(true);
        QVERIFY(stage.open());
        JFQ_FourViewController *hub = stage.hub;
        // Pages in tab order, so subtracting tasksTabTag from a tag gives the index of its page.
        const QList<kit::View *> pages{hub->firstView(), hub->secondView(), hub->thirdView(), hub->fourView()};
        hub->JFQ_newButtons().at(tab - JFQ_FourViewController::tasksTabTag)->fireTouchUpInside();
        stage.time.advance(1);

        // The topmost page of the hub's view, and whether the HUD was brought over it.
        kit::View *front = nullptr;
        bool hudAbove = false;
        // Children run from back to front, so the last page seen is the front one, and hudAbove
        // tells whether the HUD came after it.
        for (QObject *child : hub->view()->children()) {
            if (pages.contains(child))
                front = static_cast<kit::View *>(child), hudAbove = false;
            else if (child == hub->HUD())
                hudAbove = true;
        }
        QCOMPARE(front, pages.at(tab - JFQ_FourViewController::tasksTabTag));
        QCOMPARE(hudAbove, hudOnTop);
    }

    void signedOutGiftsTabAsksForALoginFirst()
    {
        Stage stage;
        QVERIFY(stage.open());
        // The third tab button; while nobody is signed in, it presents the login scene in a
        // navigation controller instead of switching.
        stage.hub->JFQ_newButtons().at(2)->fireTouchUpInside();
        stage.time.advance(1);
        auto *wrapper = qobject_cast<kit::NavigationController *>(stage.hub->presentedViewController());
        QVERIFY(wrapper);
        QVERIFY(test::isScene(wrapper->topViewController(), scenes::LoginViewController));
    }

    void leavingOnFailures_data()
    {
        QTest::addColumn<bool>("configFails");
        QTest::addColumn<bool>("countsFail");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<int>("ownBanners");
        // A failed config leaves with one alert and none of the hub's own 2-second banners; failed
        // counts leave with one such banner and no alert.
        QTest::newRow("config fails") << true << false << QStringList{u"获取任务失败"_s} << 0;
        QTest::newRow("counts fail") << false << true << QStringList{} << 1;
    }

    void leavingOnFailures()
    {
        QFETCH(bool, configFails);
        QFETCH(bool, countsFail);
        QFETCH(QStringList, alerts);
        QFETCH(int, ownBanners);
        Stage stage;
        if (configFails)
            stage.site.failWith(kConfigPath, 500);
        if (countsFail)
            stage.site.failWith(kCountsPath, 500);
        stage.open();
        // Waits in real time until the hub has left or has been destroyed.
        QTRY_VERIFY(!stage.hub || stage.hub->hasLeft());
        stage.time.advance(2);

        // Leaving pops the hub alone and keeps the screen beneath.
        QCOMPARE(stage.nav->viewControllers(), QList<kit::ViewController *>{stage.beneath.data()});
        QVERIFY(stage.beneath);
        QStringList shown;
        // Bounded: an alert that never goes away fails the comparison below instead of hanging.
        for (int i = 0; i < 8; ++i) {
            kit::AlertView *alert = kit::AlertView::current();
            if (!alert)
                break;
            shown << alert->title() + u'/' + alert->message() + u'/' + alert->buttonTitleAtIndex(0);
            alert->dismissWithClickedButtonIndex(0, false);
            stage.time.advance(1);
        }
        QStringList expected;
        for (const QString &message : alerts)
            expected << u"提示/"_s + message + u"/确定"_s;
        QCOMPARE(shown, expected);
        int own = 0;
        for (const auto &record : kit::Banner::shownRecords())
            own += record.duration == 2.0;
        QCOMPARE(own, ownBanners);
    }

    void offlineHubLeavesOnceAndNeverPopsTheScreenBeneath()
    {
        Stage stage;
        auto *middle = new UserNavViewController;
        stage.nav->pushViewController(middle, false);
        stage.time.advance(1);
        // Reachability reports no connection before the hub opens.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        stage.open();
        QTRY_VERIFY(!stage.hub || stage.hub->hasLeft());
        stage.time.advance(2);

        // The hub pops only itself, so the controller pushed before it stays.
        QCOMPARE(stage.nav->viewControllers(), (QList<kit::ViewController *>{stage.beneath.data(), middle}));
        QVERIFY(kit::AlertView::current());
        QCOMPARE(kit::AlertView::current()->message(), u"获取任务失败"_s);
        kit::AlertView::current()->dismissWithClickedButtonIndex(0, false);
        stage.time.advance(1);
        QVERIFY(!kit::AlertView::current());
        // The first banner recorded is the connection banner.
        QCOMPARE(kit::Banner::shownRecords().first().title, u"网络连接异常"_s);

        // A back tap on a hub that has left does nothing either.
        if (stage.hub) {
            stage.hub->goBackNav(nullptr);
            stage.time.advance(1);
        }
        // Still two: the screen beneath and the middle one.
        QCOMPARE(stage.nav->viewControllers().size(), 2);
    }

    void presentedHubOnlyDismissesItself()
    {
        Stage stage;
        // Presented inside a CustomNavViewController, so going back dismisses that and leaves the
        // navigation stack as it was.
        QVERIFY(stage.open(true));
        QVERIFY(stage.nav->presentedViewController());
        stage.hub->goBackNav(nullptr);
        stage.time.advance(1);
        QVERIFY(!stage.nav->presentedViewController());
        QCOMPARE(stage.nav->viewControllers(), QList<kit::ViewController *>{stage.beneath.data()});
    }

    void pullToRefreshEndsWithTheLaterReply()
    {
        Stage stage;
        QVERIFY(stage.open());
        JFQ_FourViewController *hub = stage.hub;
        kit::CollectionView *grid = hub->mallPage()->secondCollectionView();
        QVERIFY(grid->refreshControl());
        QVERIFY(grid->alwaysBounceVertical());
        stage.site.clearRequests();
        // Counts replies are held, so the refresh can be seen with the page loaded but the balance
        // still pending.
        stage.site.hold(kCountsPath);

        grid->refreshControl()->beginRefreshing();
        // Ending a drag while the refresh control is refreshing starts the refresh. Load more is
        // disabled and counts are asked for once.
        hub->scrollViewDidEndDragging(grid, false);
        QVERIFY(!grid->loadMoreControl()->isEnabled());
        QTRY_COMPARE(stage.site.requestCount(kCountsPath), 1);
        stage.time.advance(0.5);
        // The page is in, the balance is not: the refresh goes on.
        QVERIFY(hub->requestItemsForPageIndexDone());
        QVERIFY(grid->refreshControl()->isRefreshing());

        // Releasing the held reply ends the refresh, enables load more again, and the refresh
        // sends no config request.
        stage.site.releaseHeld();
        QVERIFY(stage.settle());
        QVERIFY(!grid->refreshControl()->isRefreshing());
        QVERIFY(grid->loadMoreControl()->isEnabled());
        QVERIFY(!hub->HUD()->isShown());
        QCOMPARE(stage.site.requestCount(kConfigPath), 0);
    }

    void pullToRefreshWhoseCountsFailLeavesTheHub()
    {
        Stage stage;
        QVERIFY(stage.open());
        kit::CollectionView *grid = stage.hub->mallPage()->secondCollectionView();
        // A failed counts reply during a refresh ends the refresh and makes the hub leave, popping
        // back to the screen beneath.
        stage.site.failWith(kCountsPath, 500);
        grid->refreshControl()->beginRefreshing();
        stage.hub->scrollViewDidEndDragging(grid, false);
        QVERIFY(stage.settle());
        QTRY_VERIFY(!grid->refreshControl()->isRefreshing());
        QVERIFY(stage.hub->hasLeft());
        stage.time.advance(1);
        QCOMPARE(stage.nav->viewControllers(), QList<kit::ViewController *>{stage.beneath.data()});
    }

    void editions_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("bandColor");
        QTest::addColumn<QString>("dianruKey");
        // Each edition number picks a colour dictionary and a dianru key; edition 7 has neither
        // and gives empty strings.
        QTest::newRow("CF") << 4 << u"#2B3A55"_s << u"8b3672b5caf0cc28"_s;
        QTest::newRow("DNF") << 1 << u"#3A2148"_s << u"9824f2d4cbfaf430"_s;
        QTest::newRow("LOL") << 5 << u"#0F2A3D"_s << u"bc207e2e7c9438bc"_s;
        QTest::newRow("MineCraft") << 16 << u"#3F6B2A"_s << u"b9db0d1de86b4fc5"_s;
        QTest::newRow("KuPao") << 24 << u"#F57C00"_s << u"16b1a547d42b8826"_s;
        QTest::newRow("none") << 7 << QString() << QString();
    }

    void editions()
    {
        QFETCH(int, edition);
        QFETCH(QString, bandColor);
        QFETCH(QString, dianruKey);
        QCOMPARE(OfferWalls::colorDictionary(edition).value(u"taskTitleColor"_s).toString(), bandColor);
        QCOMPARE(OfferWalls::keySecret(OfferWalls::Dianru, edition), dianruKey);
    }

    void hubOfAnEditionWithoutColoursStillDraws()
    {
        Stage stage;
        // App id 7 has no colour dictionary and no key, so the title band falls back to a grey
        // colour.
        Share::sharedShare().setAppID_new(u"7"_s);
        stage.hub = stage.makeHub();
        // Asking for the view loads it so that its labels exist.
        stage.hub->view();
        QVERIFY(stage.hub->colorDic().isEmpty());
        QVERIFY(stage.hub->AppKSDR().isEmpty());
        QCOMPARE(stage.hub->titleLabel()->backgroundColor(), QColor(u"#3A3A3A"_s));
        // Deleted by hand, because it was never pushed or presented.
        delete stage.hub;
    }
};

KAVEL_TEST(HubTest)
#include "tst_hub.moc"
