/*
 * Drives the mall screen against the sample site on virtual time. MallStage builds on the shared
 * Stage: it pushes the screen over the plain screen, waits until the screen stops loading, and
 * then lets the clock run a little more. Each slot builds its own stage and checks what the site
 * received, the items, the balance label, banners and pop-ups. The slots cover paging, refresh,
 * the once-per-run toast, the back arrow's hit area, exchange replies and pre-checks, which item
 * the dialog buys, the login detour and the bar's action sheet. Data-driven slots get their rows
 * from the matching _data functions.
 */
#include "MallFixture.h"

#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/services/SystemBrowser.h"
#include "mall/ConnectViewController.h"
#include "mall/KXMallViewController.h"
#include "net/PointsAPI.h"
#include "support/UiTestInput.h"

using namespace malltest;

namespace {

// The mall screen pushed over the stage's plain screen, its balance and first page in.
struct MallStage : Stage {
    // A QPointer reads null once the screen is destroyed, which is how the back-navigation tests
    // check that popping really deleted it.
    QPointer<KXMallViewController> mall;

    // Returns false if the storyboard yields no mall screen, or if the screen is still loading
    // when settle's 5 s wait ends. One virtual second runs before the wait, for the push and the
    // first balance and page requests, and half a second runs after it, for whatever the replies
    // schedule.
    bool open()
    {
        mall = kit::Storyboard::main().instantiateAs<KXMallViewController>(scenes::KXMallViewController);
        if (!mall)
            return false;
        nav->pushViewController(mall, true);
        time.advance(1);
        const bool idle = settle(mall.data());
        time.advance(0.5);
        return idle;
    }

    // Acts like a pull at the bottom. The control is put into its animating state before triggered
    // is emitted, as a drag would leave it, and the paging test later checks that the screen stops
    // the animation.
    bool loadMore()
    {
        mall->collectionView()->loadMoreControl()->startAnimating();
        Q_EMIT mall->collectionView()->loadMoreControl()->triggered();
        const bool idle = settle(mall.data());
        time.advance(0.5);
        return idle;
    }

    // Gives the label with its markup stripped, or an empty string while the screen has no points
    // label.
    QString balance() const { return mall->pointsLabel() ? kit::markupPlainText(mall->pointsLabel()->text()) : QString(); }

    // Taps the item, then the dialog's exchange button, and waits for the reply.
    void exchange(int row)
    {
        // A failing QVERIFY in this helper returns only from the helper; the calling slot is
        // already marked failed but keeps running.
        tapItem(mall->collectionView(), row);
        time.advance(1);
        auto *dialog = shownPopup<KXMallDialogViewController>();
        QVERIFY(dialog);
        dialog->doExchangeButton()->fireTouchUpInside();
        QVERIFY(settle(mall.data()));
        time.advance(1);
    }

    // The banners shown so far, or since onlyNewBanners().
    QStringList bannerTitles() const
    {
        QStringList titles;
        // Duration goes through a second arg() call so that the double is formatted on its own.
        // mid() skips the records that existed when onlyNewBanners() last ran.
        for (const auto &record : kit::Banner::shownRecords().mid(bannersBefore))
            titles << u"%1 %2 %3"_s.arg(kit::Banner::typeName(record.type), record.title).arg(record.duration);
        return titles;
    }
    void onlyNewBanners() { bannersBefore = kit::Banner::shownRecords().size(); }
    // Starts at 0, so every banner recorded so far counts until onlyNewBanners() is called.
    qsizetype bannersBefore = 0;
};

// Spends points of the stage's device on the site behind the app's back, as another device of
// the same user would.
void spendOnTheSite(Stage &stage, const QString &itemId)
{
    // Signs the URL the way the mall screen does, with app id "1" as the stage sets it, the user
    // 10086 from signIn's cookie and the stage's device. The site therefore charges the same
    // account that the app shows.
    const QString url = PointsAPI::jifenExchangeURL(PointsAPI::ExchangeSignature::Mall, u"1"_s, u"10086"_s, itemId,
                                                    PointsAPI::currentTime(), KXCommon::shortVersion(), kDevice);
    bool done = false;
    // Either callback ends the wait, so a refused or failed spend still lets the test go on.
    kit::http::Client::shared().get(url, nullptr, [&](const kit::http::Response &) { done = true; },
                                    [&](const kit::http::Response &, const kit::http::Error &) { done = true; });
    QTRY_VERIFY(done);
    // Clearing the log keeps this request out of the counts that the test makes afterwards.
    stage.site.clearRequests();
}

} // namespace

class MallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sample mall holds 42 items at 30 rows a page. Page 1 gives 30 items, page 2 adds the
    // last 12 and shows the bottom banner, and page 3 comes back empty. The default account shows
    // a balance of 120.
    void pagesThroughTheMallToItsShortLastPage()
    {
        MallStage stage;
        QVERIFY(stage.open());
        KXMallViewController *mall = stage.mall;
        QCOMPARE(stage.site.requestCount(kBalancePath), 1);
        QCOMPARE(stage.site.requestCount(pagePath(1)), 1);
        QCOMPARE(mall->itemsArray().size(), 30);
        QCOMPARE(stage.balance(), u"120积分"_s);
        // The screen's own back button must be the last of the left bar items.
        QCOMPARE(mall->navigationItem()->leftBarButtonItems().last().view(), mall->backButton());
        QVERIFY(mall->emptyRefreshButton()->isHidden());
        QVERIFY(!mall->hud()->isShown());
        QVERIFY(!stage.snapshot(u"mall.png"_s).isEmpty());

        // The second page holds the last 12 items: they show, with the bottom banner.
        QVERIFY(stage.loadMore());
        QCOMPARE(stage.site.requestCount(pagePath(2)), 1);
        QCOMPARE(mall->itemsArray().size(), 42);
        QCOMPARE(mall->itemsArray().last().toMap().value(u"name"_s).toString(), u"卡维尔币×500"_s);
        QCOMPARE(stage.bannerTitles(), QStringList{u"success           已滚动到底部 1"_s});
        QVERIFY(!mall->collectionView()->loadMoreControl()->isAnimating());
        // The last row is scrolled into view first, so that its cell exists and starts loading its
        // image.
        mall->collectionView()->scrollToItemAtIndexPath({0, 41}, false);
        stage.time.advance(3);
        auto *last = qobject_cast<MallCell *>(mall->collectionView()->cellForItemAtIndexPath({0, 41}));
        QVERIFY(last);
        // The picture arrives asynchronously, so QTRY polls the event loop until the image view
        // has stopped loading and holds an image.
        QTRY_VERIFY(!last->itemImageView()->isLoadingImage() && !last->itemImageView()->image().isNull());
        QVERIFY(!stage.snapshot(u"mall-last-page.png"_s).isEmpty());

        // Past the end: the empty third page adds nothing.
        stage.onlyNewBanners();
        // The empty third page leaves the count at 42, yet a fresh bottom banner is still
        // expected; onlyNewBanners() makes it count on its own.
        QVERIFY(stage.loadMore());
        QCOMPARE(stage.site.requestCount(pagePath(3)), 1);
        QCOMPARE(mall->itemsArray().size(), 42);
        QCOMPARE(stage.bannerTitles(), QStringList{u"success           已滚动到底部 1"_s});
    }

    void emptyAndFailedFirstPages()
    {
        MallStage stage;
        // Serving page 1 with no items shows the empty-list button, turns off vertical bounce and
        // shows no banner.
        stage.site.respond(pagePath(1), pageReply({}), "text/xml");
        QVERIFY(stage.open());
        QVERIFY(stage.mall->itemsArray().isEmpty());
        QVERIFY(!stage.mall->emptyRefreshButton()->isHidden());
        QVERIFY(!stage.mall->collectionView()->alwaysBounceVertical());
        QVERIFY(stage.bannerTitles().isEmpty());

        // The empty-list button asks again; a page 0 that fails empties the list too.
        stage.site.clearOverrides();
        stage.mall->emptyRefreshButton()->fireTouchUpInside();
        QVERIFY(stage.settle(stage.mall.data()));
        QCOMPARE(stage.mall->itemsArray().size(), 30);
        QVERIFY(stage.mall->emptyRefreshButton()->isHidden());
        QVERIFY(stage.mall->collectionView()->alwaysBounceVertical());

        stage.site.failWith(pagePath(1), 500);
        // Calls the button's action directly with a null sender, the same path a tap takes.
        stage.mall->actionForEmptyRefreshButton(nullptr);
        QVERIFY(stage.settle(stage.mall.data()));
        QVERIFY(stage.mall->itemsArray().isEmpty());
        QVERIFY(!stage.mall->emptyRefreshButton()->isHidden());
        // After the 500 reply, the test expects the recorded banners to be only that error banner,
        // lasting 1 s.
        const auto records = kit::Banner::shownRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().type, kit::Banner::Type::Error);
        QCOMPARE(records.first().duration, 1.0);
    }

    // The balance reply is held back so that the page reply lands first. The refresh spinner and
    // the HUD must stay until the later reply, and load-more stays disabled in between. The
    // refreshed first page replaces the 42 loaded items with 30.
    void pullToRefreshEndsWithTheLaterReply()
    {
        MallStage stage;
        QVERIFY(stage.open());
        QVERIFY(stage.loadMore());
        kit::CollectionView *grid = stage.mall->collectionView();
        stage.site.clearRequests();
        stage.site.hold(kBalancePath);
        grid->refreshControl()->beginRefreshing();
        // Ending a drag while the refresh control is refreshing is what starts the reload.
        Q_EMIT grid->didEndDragging(false);
        QVERIFY(!grid->loadMoreControl()->isEnabled());
        QTRY_COMPARE(stage.site.requestCount(kBalancePath), 1);
        QTRY_VERIFY(stage.mall->requestItemsForPageIndexDone());
        QCOMPARE(stage.mall->itemsArray().size(), 30);
        QVERIFY(grid->refreshControl()->isRefreshing());
        QVERIFY(stage.mall->hud()->isShown());

        stage.site.releaseHeld();
        QVERIFY(stage.settle(stage.mall.data()));
        QVERIFY(!grid->refreshControl()->isRefreshing());
        QVERIFY(grid->loadMoreControl()->isEnabled());
        QVERIFY(!stage.mall->hud()->isShown());
    }

    void theToastShowsOncePerRun()
    {
        MallStage stage;
        QVERIFY(stage.open());
        QCOMPARE(kit::Toast::current(stage.mall->view())->text(), u"每天暂可获10次积分"_s);
        QCOMPARE(kit::Toast::current(stage.mall->view())->duration(), 3.0);
        QCOMPARE(kit::Toast::current(stage.mall->view())->position(), kit::Toast::Position::Bottom);
        // Four seconds pass so that the 3 s toast is gone before going back.
        stage.time.advance(4);
        stage.mall->backButton()->fireTouchUpInside();
        stage.time.advance(1);
        QVERIFY(!stage.mall);

        // Reopening within the same stage must not show the toast again.
        QVERIFY(stage.open());
        QVERIFY(!kit::Toast::current(stage.mall->view()));
    }

    // The run above saw its toast; a new run (a stage of its own) shows it again, with nothing reset.
    void theNextRunShowsTheToastAgain()
    {
        MallStage stage;
        QVERIFY(stage.open());
        QVERIFY(kit::Toast::current(stage.mall->view()));
        QCOMPARE(kit::Toast::current(stage.mall->view())->text(), u"每天暂可获10次积分"_s);
    }

    // The arrow sits where a 20-point item sits on the bar; a tap anywhere over the 44 points a
    // back button covers on every other screen goes back.
    void theBackArrowTakesTapsLikeEveryBackButton_data()
    {
        // The x values are in bar coordinates. The arrow image spans 16 to 36, so 14 is left of
        // it, 26 is on it and 44 is right of it, all within the first 44 points.
        QTest::addColumn<int>("x");
        QTest::newRow("left of the arrow") << 14;
        QTest::newRow("on the arrow") << 26;
        QTest::newRow("right of the arrow") << 44;
    }

    void theBackArrowTakesTapsLikeEveryBackButton()
    {
        QFETCH(int, x);
        MallStage stage;
        QVERIFY(stage.open());
        kit::NavigationBar *bar = stage.nav->navigationBar();
        kit::Button *back = stage.mall->backButton();
        // Pins the arrow image at (16, 12), 20 by 20, so the row x values keep their meaning; y 22
        // is the arrow's middle.
        QCOMPARE(QRectF(back->mapTo(bar, back->imageRect().topLeft().toPoint()), back->imageRect().size()),
                 QRectF(16, 12, 20, 20));
        // Every row must go back: the popped screen is deleted and the plain screen is on top
        // again.
        uitest::click(bar, QPointF(x, 22));
        stage.time.advance(1);
        QVERIFY(!stage.mall);
        QCOMPARE(stage.nav->topViewController(), stage.beneath.data());
    }

    // Items 104 and 101 succeed, leaving 100 and 110 of the 120 points. Item 107 is refused with
    // code 23005 and leaves the balance as it was. For item 106, item 103 is first bought on the
    // site, so the app still shows 120 and sends the request, and the site refuses it with code
    // 23004. "logged" lists the lines expected in the kavel.points category.
    void exchangeCodesOfTheSite_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("spentElsewhere");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("success with a card") << u"104"_s << QString() << u"兑换成功!\n\n兑换成功"_s << u"100积分"_s
                                             << QStringList();
        QTest::newRow("a coin without a card") << u"101"_s << QString() << u"兑换成功!\n\n兑换成功"_s << u"110积分"_s
                                               << QStringList();
        QTest::newRow("sold out") << u"107"_s << QString() << u"兑换失败!\n\n该商品已兑完，请选择其他商品"_s
                                  << u"120积分"_s
                                  << QStringList{u"exchange refused: code 23005, 该商品已兑完，请选择其他商品"_s};
        QTest::newRow("not enough points on the site")
            << u"106"_s << u"103"_s << u"兑换失败!\n\n您的余额不足，请先去完成任务"_s << u"120积分"_s
            << QStringList{u"exchange refused: code 23004, 您的余额不足，请先去完成任务"_s};
    }

    void exchangeCodesOfTheSite()
    {
        QFETCH(QString, item);
        QFETCH(QString, spentElsewhere);
        QFETCH(QString, text);
        QFETCH(QString, balance);
        QFETCH(QStringList, logged);
        MallStage stage;
        // The mall screen signs its exchange over "appid" without "appType": the site takes only
        // that form here.
        kit::Settings::instance().setValue(u"pointsExchangeSignature"_s, u"mall"_s);
        // Signing in before opening lets the tap go to the dialog instead of the login screen.
        signIn();
        QVERIFY(stage.open());
        if (!spentElsewhere.isEmpty())
            spendOnTheSite(stage, spentElsewhere);
        stage.site.clearRequests();
        const QVariantList items = stage.mall->itemsArray();
        // Looks up the row showing the wanted id. If the id is missing, row ends at items.size()
        // and tapItem fails for lack of a cell.
        int row = 0;
        while (row < items.size() && items.at(row).toMap().value(u"id"_s).toString() != item)
            ++row;
        // The handler is installed only for the exchange and is put back when the slot ends, so
        // only the exchange's lines are captured.
        LoggedLines log;
        stage.exchange(row);

        QCOMPARE(stage.exchangedItems(), QStringList{item});
        // After clearRequests, the first script request is taken to be the exchange; its bid and
        // udid must match the signed-in user and the stage's device.
        const test::SiteRequest request = stage.site.requests(kScript).first();
        QCOMPARE(request.queryValue(u"bid"_s), u"10086"_s);
        QCOMPARE(request.queryValue(u"udid"_s), kDevice);
        QCOMPARE(log.of(u"kavel.points"_s), logged);
        const QString token = request.queryValue(u"token"_s);
        const QString salt = kit::Settings::instance().string(u"pointsSalt"_s);
        // The 32-character token and the pointsSalt setting must not appear in any logged line,
        // whatever its category.
        QCOMPARE(token.size(), 32);
        QVERIFY(!salt.isEmpty());
        for (const QString &line : log.all())
            QVERIFY2(!line.contains(token) && !line.contains(salt), qPrintable(line));
        QVERIFY(!stage.shownPopup<KXMallDialogViewController>());
        QCOMPARE(stage.messageText(), text);
        const bool success = text.startsWith(u"兑换成功"_s);
        // A success asks the balance and the last page again.
        QCOMPARE(stage.site.requestCount(kBalancePath), success ? 1 : 0);
        QCOMPARE(stage.site.requestCount(pagePath(2)), success ? 1 : 0);
        QCOMPARE(stage.balance(), success ? balance : u"120积分"_s);
        // Only the row-3 item saves the message snapshot, so a single data row writes that file.
        if (row == 3)
            QVERIFY(!stage.snapshot(u"mall-message.png"_s).isEmpty());

        // Confirming must close the message pop-up.
        stage.shownPopup<KXMallMessageController>()->confirmButton()->fireTouchUpInside();
        QVERIFY(!stage.shownPopup<KXMallMessageController>());
    }

    // The balance is 120: a price of exactly 120 opens the dialog, while 121 shows the
    // not-enough-points message at once. Neither sends an exchange request, because only the tap
    // happens here.
    void notEnoughPointsIsToldBeforeAnything_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("the whole balance") << 120 << true;
        QTest::newRow("one point more") << 121 << false;
    }

    void notEnoughPointsIsToldBeforeAnything()
    {
        QFETCH(int, price);
        QFETCH(bool, dialog);
        MallStage stage;
        signIn();
        stage.site.respond(pagePath(1), pageReply({price}), "text/xml");
        QVERIFY(stage.open());
        tapItem(stage.mall->collectionView(), 0);
        stage.time.advance(1);
        QCOMPARE(stage.shownPopup<KXMallDialogViewController>() != nullptr, dialog);
        QCOMPARE(stage.messageText(), dialog ? QString() : u"积分不足!\n\n请先去赚取足够积分吧:)"_s);
        if (dialog) {
            // pageReply names the first item 商品1 with description 说明1, so the dialog shows its
            // description, its price and its name.
            QCOMPARE(kit::markupPlainText(stage.shownPopup<KXMallDialogViewController>()->messageLabel()->text()),
                     u"说明1\n\n使用120积分,兑换商品1"_s);
            QVERIFY(!stage.snapshot(u"mall-dialog.png"_s).isEmpty());
        }
        QVERIFY(stage.exchangedItems().isEmpty());
    }

    // Page 1 holds items 1 to 4. The grid then reloads to items 11 to 14 under the open dialog.
    // Opened from row 2, the same dialog object shows item 13, and each button still carries one
    // action. Opened from row 0, it is bound to item 11. Reloading to items 21 to 24 and tapping
    // exchange twice must send exactly one request, and it must be for item 11.
    void theDialogBuysTheItemItWasOpenedFor()
    {
        MallStage stage;
        signIn();
        stage.site.respond(pagePath(1), pageReply({10, 20, 30, 40}, 1), "text/xml");
        QVERIFY(stage.open());
        tapItem(stage.mall->collectionView(), 2);
        stage.time.advance(1);
        auto *dialog = stage.shownPopup<KXMallDialogViewController>();
        QVERIFY(dialog);

        // The grid reloads under the dialog with other items at every row.
        stage.site.respond(pagePath(1), pageReply({50, 60, 70, 80}, 11), "text/xml");
        stage.mall->actionForEmptyRefreshButton(nullptr);
        QVERIFY(stage.settle(stage.mall.data()));
        QCOMPARE(stage.mall->itemsArray().at(2).toMap().value(u"id"_s).toString(), u"13"_s);

        // Opened again, it buys what it shows then; its buttons still act once per tap.
        dialog->cancelButton()->fireTouchUpInside();
        tapItem(stage.mall->collectionView(), 2);
        stage.time.advance(1);
        // The test keeps using the first dialog pointer, so the screen is expected to reuse one
        // dialog instance.
        QCOMPARE(dialog->item().value(u"id"_s).toString(), u"13"_s);
        QCOMPARE(dialog->doExchangeButton()->actionCount(kit::ControlEvent::TouchUpInside), 1);
        QCOMPARE(dialog->cancelButton()->actionCount(kit::ControlEvent::TouchUpInside), 1);
        tapItem(stage.mall->collectionView(), 0);
        stage.time.advance(1);
        stage.site.respond(pagePath(1), pageReply({10, 20, 30, 40}, 21), "text/xml");
        stage.mall->actionForEmptyRefreshButton(nullptr);
        QVERIFY(stage.settle(stage.mall.data()));

        stage.site.clearRequests();
        dialog->doExchangeButton()->fireTouchUpInside();
        dialog->doExchangeButton()->fireTouchUpInside();
        QVERIFY(stage.settle(stage.mall.data()));
        QCOMPARE(stage.exchangedItems(), QStringList{u"11"_s});
    }

    void aSignedOutUserLogsInAndTapsAgain()
    {
        MallStage stage;
        QVERIFY(stage.open());
        // FakeLogin::made counts across the whole process, so the test compares against the count
        // taken here.
        const int made = FakeLogin::made;
        tapItem(stage.mall->collectionView(), 3);
        stage.time.advance(1);
        // A signed-out tap presents a navigation wrapper with the login screen on top, and
        // MallExchange keeps that screen.
        auto *wrapper = qobject_cast<kit::NavigationController *>(stage.mall->presentedViewController());
        QVERIFY(wrapper);
        auto *login = dynamic_cast<FakeLogin *>(wrapper->topViewController());
        QVERIFY(login);
        QCOMPARE(MallExchange::keptLoginScreen(MallRules::Copy::MallScreen), login);

        // Back: nothing is kept any more, and the next tap makes a new login screen.
        login->leave();
        stage.time.advance(1);
        QVERIFY(!MallExchange::keptLoginScreen(MallRules::Copy::MallScreen));
        tapItem(stage.mall->collectionView(), 3);
        stage.time.advance(1);
        // Both taps made a screen of their own: two since the count was taken.
        QCOMPARE(FakeLogin::made, made + 2);
        QPointer<kit::ViewController> kept = MallExchange::keptLoginScreen(MallRules::Copy::MallScreen);
        login = dynamic_cast<FakeLogin *>(kept.data());
        QVERIFY(login);

        // A login does nothing by itself: no dialog until the item is tapped again.
        signIn();
        login->succeed();
        stage.time.advance(1);
        // After a successful login, the kept screen outlives its dismissal.
        QVERIFY(kept); // kept for the process
        QVERIFY(!stage.mall->presentedViewController());
        QVERIFY(!stage.shownPopup<KXMallDialogViewController>());
        tapItem(stage.mall->collectionView(), 3);
        stage.time.advance(1);
        QVERIFY(stage.shownPopup<KXMallDialogViewController>());

        // Signed out again, the kept screen comes back.
        signOut();
        // The dialog opened while signed in is closed after signOut, so the next tap takes the
        // signed-out path.
        stage.shownPopup<KXMallDialogViewController>()->cancelButton()->fireTouchUpInside();
        tapItem(stage.mall->collectionView(), 3);
        stage.time.advance(1);
        wrapper = qobject_cast<kit::NavigationController *>(stage.mall->presentedViewController());
        QVERIFY(wrapper);
        QCOMPARE(wrapper->topViewController(), kept.data());
        // No third screen is made; the kept one is shown again.
        QCOMPARE(FakeLogin::made, made + 2);
    }

    // With the script's reply held back, the exchange request must time out. The dialog, the HUD
    // and any message go away, and only an error banner lasting 2 s tells why.
    void aFailedExchangeOnlyTellsWhy()
    {
        MallStage stage;
        signIn();
        QVERIFY(stage.open());
        stage.site.hold(kScript);
        tapItem(stage.mall->collectionView(), 0);
        stage.time.advance(1);
        stage.shownPopup<KXMallDialogViewController>()->doExchangeButton()->fireTouchUpInside();
        QVERIFY(stage.mall->hud()->isShown());
        QVERIFY(stage.shownPopup<KXMallDialogViewController>());
        // 5.1 virtual seconds pass the point at which the exchange gives up.
        stage.time.advance(5.1);
        QVERIFY(stage.settle(stage.mall.data()));
        QVERIFY(!stage.shownPopup<KXMallDialogViewController>());
        QVERIFY(!stage.shownPopup<KXMallMessageController>());
        QVERIFY(!stage.mall->hud()->isShown());
        QCOMPARE(stage.bannerTitles().last(), u"error      请求超时 2"_s);
        // Releasing the held reply keeps it from staying pending past the slot.
        stage.site.releaseHeld();
    }

    void barAndHeaderLeadOn()
    {
        MallStage stage;
        QVERIFY(stage.open());
        KXMallViewController *mall = stage.mall;
        QCOMPARE(mall->navigationController(), stage.nav);

        // The more-options sheet must offer four buttons in this order, in the black translucent
        // style.
        mall->moreOptionButton()->fireTouchUpInside();
        kit::ActionSheet *sheet = kit::ActionSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->actionSheetStyle(), kit::ActionSheet::Style::BlackTranslucent);
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        QCOMPARE(titles, (QStringList{u"回到首页"_s, u"给Kavel好评"_s, u"联系客服"_s, u"取消"_s}));
        // Button 1 must open the ratings page, as logged by ServiceLog under "rating".
        sheet->clickButton(1);
        stage.time.advance(1);
        QCOMPARE(kit::ServiceLog::shared().names(u"rating"_s), QStringList{u"rating.openRatingsPage"_s});

        mall->moreOptionButton()->fireTouchUpInside();
        // Button 2 pushes the contact screen; it is popped again so the later steps start from the
        // mall.
        kit::ActionSheet::current()->clickButton(2);
        stage.time.advance(1);
        QVERIFY(qobject_cast<ConnectViewController *>(stage.nav->topViewController()));
        stage.nav->popViewController(false);
        stage.time.advance(1);

        // earnPoints must ask for offers with the mall screen as presenter, as recorded in the
        // log's arguments.
        mall->earnPoints(nullptr);
        stage.time.advance(1);
        QCOMPARE(kit::ServiceLog::shared().last(u"waps"_s, u"showOffers"_s).args.value(u"presenter"_s).value<QObject *>(),
                 mall);
        mall->dismissViewController(false);
        stage.time.advance(1);

        mall->moreOptionButton()->fireTouchUpInside();
        // Button 0 must leave only the plain screen in the stack.
        kit::ActionSheet::current()->clickButton(0);
        stage.time.advance(1);
        QCOMPARE(stage.nav->viewControllers(), QList<kit::ViewController *>{stage.beneath.data()});
    }
};

KAVEL_TEST(MallTest)
#include "tst_mall.moc"
