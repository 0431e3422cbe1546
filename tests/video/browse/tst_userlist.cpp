/*
 * Tests the user-list screen against a test site. The List fixture presents a
 * UserListViewController, wrapped in a CustomNavViewController, over a plain root screen, and
 * moves a virtual clock by hand. The tests then drive load-more, pull-to-refresh, closing, and the
 * choice of title and grid layout. Each test follows the same order: build a List (site overrides
 * go in through `prepare`), call settle() until loading stops, make a gesture, settle again, then
 * check request counts, the grid's data, the page counter and the toasts. A FreshStart is made in
 * init and dropped in cleanup, so each test starts from a clean state.
 */
#include "SiteFixture.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "shell/CustomNavViewController.h"

#include <QTest>

#include <functional>
#include <optional>

using namespace sitetest;

namespace {

// Path template for a game's top list on the test site. The "%1" takes the page number, which
// pagePath fills in. The constructor also cuts the template at the "%1" to build the list's
// address.
const QString kTopOfGame1 =
    u"/api/kavelApp_action-top_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_menuid-2_type-click_time-day_gameId-1_appver-i1.0_page-%1.html"_s;
const QString kCardsOf30006 = u"/api/user_action-card_key-3a7d0e5b9c2f6814ad07e3c5b1f9a26d_bid-30006_page-%1.html"_s;
const QString kGameList24 = u"/api/kavelApp_action-gameList_gameId-24_appver-i1.0_page-%1.html"_s;

// A list presented over a plain screen, as the grids and the specials present it, against the site.
struct List : SiteScenes {
    // Virtual clock that the fixture and the tests advance by hand. Timed UI such as toasts moves
    // only when this clock is advanced.
    test::VirtualTime time;
    kit::Window window;
    // A plain root screen that the list is presented over, as the grids and specials present it.
    kit::NavigationController *root = new kit::NavigationController(new kit::ViewController);
    UserListViewController *list = nullptr;
    kit::NavigationController *wrapper = nullptr;
    // Keeps the "%1" template so that pagePath can name the exact path the site saw for a given
    // page.
    QString pathTemplate;

    // path: the list's address on the site with "%1" for the page.
    // arguments: what the opener hands the list but its address.
    List(const QString &path, UserListArguments arguments, const std::function<void(test::TestSite &)> &prepare = {})
        : pathTemplate(path)
    {
        // Runs before the window is shown and before the list exists, so delays or canned replies
        // are already in place for the very first page request.
        if (prepare)
            prepare(site);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        time.advance(0);
        // The address stops where "%1" began. For example, kTopOfGame1 gives an absolute address
        // ending in "_page-". If a path had no "%1", indexOf returns -1 and left(-1) keeps the
        // whole path.
        arguments.urlString = site.url(path.left(path.indexOf(u"%1"_s)));
        // Built from the main storyboard with the caller's arguments, then wrapped and presented
        // without animation. The final advance(0) lets the presentation's queued work run.
        list = kit::Storyboard::main().instantiateAs<UserListViewController>(scenes::UserListViewController, arguments);
        wrapper = new CustomNavViewController(list);
        root->presentViewController(wrapper, false);
        time.advance(0);
    }

    QString pagePath(int page) const { return pathTemplate.arg(page); }
    VideoListViewController *grid() const { return list->videoListController(); }
    QStringList toasts() const { return toastTexts(list->view()); }

    // QTRY_VERIFY spins the real event loop until the list reports it is no longer loading, or
    // fails at Qt's timeout. The extra second of virtual time lets the UI that follows the reply
    // (HUD, toasts) catch up.
    void settle()
    {
        QTRY_VERIFY(!list->isLoading());
        time.advance(1);
    }

    // The load-more gesture at the bottom of the grid.
    void loadMore()
    {
        // Jumps to the bottom first, then drags upward 200 points, so the drag goes past the end
        // and triggers the load-more control.
        kit::CollectionView *view = grid()->collectionView();
        view->setContentOffset(view->maximumContentOffset());
        time.advance(0);
        uitest::drag(view, QPointF(160, 350), QPointF(160, 150), 10);
        time.advance(0);
    }

    void pull()
    {
        // Jumps to the top, then drags down 300 points to trigger pull-to-refresh.
        grid()->collectionView()->setContentOffset(QPointF(0, 0));
        time.advance(0);
        uitest::drag(grid()->collectionView(), QPointF(160, 100), QPointF(160, 400), 10);
        time.advance(0);
    }
};

// The arguments a game button hands a list: focusType 2 and isTypeButtonPush.
// cardButtonsOpenTheLists in the grid tests checks the same pair.
UserListArguments gameList()
{
    return {.focusType = 2, .isTypeButtonPush = true};
}

} // namespace

// Registers the struct as a metatype so titles_data can hold UserListArguments in a column.
Q_DECLARE_METATYPE(UserListArguments)

class UserListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test slot gets its own FreshStart, and it is destroyed after the slot ends.
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void pagesOnWithLoadMore()
    {
        // A 0.2 s delay on page 1 keeps the request open, so the HUD can still be seen before
        // settle.
        List l(kTopOfGame1, gameList(), [](test::TestSite &site) { site.delay(kTopOfGame1.arg(1), 0.2); });
        QVERIFY(l.list);
        QVERIFY(l.list->HUD()->isShown());
        l.settle();
        QVERIFY(!l.list->HUD()->isShown());
        QCOMPARE(l.site.requestCount(l.pagePath(1)), 1);
        // Page 1 holds 10 items and page 2 adds 3, giving 13. The page counter then reads 3, the
        // next page to ask for.
        QCOMPARE(l.grid()->dataArray().size(), 10);

        l.loadMore();
        l.settle();
        QCOMPARE(l.site.requestCount(l.pagePath(2)), 1);
        QCOMPARE(l.grid()->dataArray().size(), 13);
        QCOMPARE(l.list->page(), 3);
        QVERIFY(l.toasts().isEmpty());

        // An empty page says so and leaves the page where it was: the next gesture asks again.
        l.loadMore();
        l.settle();
        QCOMPARE(l.toasts(), QStringList{u"到底了！"_s});
        QCOMPARE(l.list->page(), 3);
        // Lets the end-of-list toast run out before the next gesture. A request count of 2 for
        // page 3 proves an empty page does not move the counter on.
        l.time.advance(3);
        l.loadMore();
        l.settle();
        QCOMPARE(l.site.requestCount(l.pagePath(3)), 2);
        QCOMPARE(l.grid()->dataArray().size(), 13);
    }

    void aFailedPageChangesNothing()
    {
        List l(kTopOfGame1, gameList());
        l.settle();
        // With page 2 answering HTTP 500, the list shows a centered 1-second failure toast. Both
        // its page counter (2) and its 10 items stay as they were.
        l.site.failWith(l.pagePath(2), 500);
        l.loadMore();
        l.settle();
        QCOMPARE(l.toasts(), QStringList{u"加载失败"_s});
        QCOMPARE(kit::Toast::current(l.list->view())->duration(), 1.0);
        QCOMPARE(kit::Toast::current(l.list->view())->position(), kit::Toast::Position::Center);
        QCOMPARE(l.list->page(), 2);
        QCOMPARE(l.grid()->dataArray().size(), 10);
    }

    // A failed pull, then a good one: "刷新成功" once, and the pages after it say nothing.
    void aRefreshIsToastedOnceItWorks()
    {
        List l(kTopOfGame1, gameList());
        l.settle();
        l.loadMore();
        l.settle();
        QCOMPARE(l.grid()->dataArray().size(), 13);

        // A failing page 1 on pull leaves the 13 items on screen and sets the counter back to 1.
        l.site.failWith(l.pagePath(1), 500);
        l.pull();
        l.settle();
        QCOMPARE(l.toasts(), QStringList{u"加载失败"_s});
        QCOMPARE(l.list->refreshMarker(), 22);
        QCOMPARE(l.list->page(), 1);
        QCOMPARE(l.grid()->dataArray().size(), 13);

        // Once the override is cleared, the next pull replaces the 13 items with page 1's 10, and
        // the counter moves to 2.
        l.site.clearOverrides();
        l.time.advance(3);
        l.pull();
        l.settle();
        QCOMPARE(l.toasts(), QStringList{u"刷新成功"_s});
        QCOMPARE(l.grid()->dataArray().size(), 10);
        QCOMPARE(l.list->page(), 2);

        l.time.advance(3);
        l.loadMore();
        l.settle();
        QVERIFY(l.toasts().isEmpty());
        QCOMPARE(l.grid()->dataArray().size(), 13);
    }

    // A pull while page 2 is on its way: page 2's reply never lands on the refreshed list.
    void aPullDropsTheLoadMoreUnderWay()
    {
        List l(kTopOfGame1, gameList());
        l.settle();
        // Holding page 2 keeps its reply back. The QTRY waits until the request has reached the
        // site, so the pull happens while page 2 is still in flight.
        l.site.hold(l.pagePath(2));
        l.loadMore();
        QTRY_COMPARE(l.site.requestCount(l.pagePath(2)), 1);
        l.pull();
        l.settle();
        // The held reply is released after the refresh. qWait gives it time to arrive, and the
        // grid must still show page 1's 10 items and exactly one refresh toast.
        l.site.releaseHeld();
        QTest::qWait(100);
        l.time.advance(1);
        QCOMPARE(l.grid()->dataArray().size(), 10);
        QCOMPARE(l.list->page(), 2);
        QCOMPARE(l.toasts().count(u"刷新成功"_s), 1);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<UserListArguments>("arguments");
        QTest::addColumn<QString>("title");
        QTest::newRow("game top list: the game") << kTopOfGame1 << gameList() << u"星火远征"_s;
        QTest::newRow("uploader's cards: the uploader")
            << kCardsOf30006 << UserListArguments{.isVideoUserList = true} << u"跑酷少女阿狸"_s;
        QTest::newRow("carousel game list") << kGameList24 << UserListArguments{.focusType = 2} << u"疾风跑酷"_s;
        // With an empty userTitle, the header takes its text from the loaded data instead.
        QTest::newRow("empty title given: from the data")
            << kTopOfGame1 << UserListArguments{.userTitle = QString(), .isTypeButtonPush = true}
            << u"老K攻略组"_s; // the most played of the game
        QTest::newRow("special: its own title")
            << kTopOfGame1 << UserListArguments{.userTitle = u"本周热门"_s, .isTypeButtonPush = true} << u"本周热门"_s;
    }

    void titles()
    {
        QFETCH(QString, path);
        QFETCH(UserListArguments, arguments);
        QFETCH(QString, title);
        List l(path, arguments);
        l.settle();
        QCOMPARE(l.list->label()->text(), title);
        QVERIFY(!l.list->label()->isHidden());
        QVERIFY(l.list->kavelCoinButton()->isHidden());
        QVERIFY(l.list->buttonSearch()->isHidden());
        QVERIFY(l.list->leftImageLogo()->isHidden());
        // buttonMore may not exist at all, so its hidden state is only checked when it does.
        if (l.list->buttonMore())
            QVERIFY(l.list->buttonMore()->isHidden());
    }

    void gridLayouts_data()
    {
        QTest::addColumn<bool>("isTypeButtonPush");
        QTest::addColumn<bool>("isUserList");
        QTest::addColumn<bool>("hiddenTypeButton");
        QTest::addColumn<double>("cardHeight");
        // isTypeButtonPush decides the layout. When true, the grid is not a user list, hides the
        // game button and uses 196-point cards. When false, it is a user list with the game button
        // and 152-point cards.
        QTest::newRow("game or special list: uploaders, no game button") << true << false << true << 196.0;
        QTest::newRow("uploader list: game button, no uploader") << false << true << false << 152.0;
    }

    void gridLayouts()
    {
        QFETCH(bool, isTypeButtonPush);
        QFETCH(bool, isUserList);
        QFETCH(bool, hiddenTypeButton);
        QFETCH(double, cardHeight);
        List l(kTopOfGame1, {.isTypeButtonPush = isTypeButtonPush});
        l.settle();
        QCOMPARE(l.grid()->isUserList(), isUserList);
        QCOMPARE(l.grid()->hiddenTypeButton(), hiddenTypeButton);
        QCOMPARE(l.grid()->collectionView()->layoutFrameForItem(kit::IndexPath(0, 0)).height(), cardHeight);
    }

    void anUploadersCardsHaveNoCarousel()
    {
        // An uploader's cards page gives 7 cards with no focus entries, and no carousel view is
        // made.
        List l(kCardsOf30006, {.isVideoUserList = true});
        l.settle();
        QCOMPARE(l.grid()->dataArray().size(), 7);
        QVERIFY(l.grid()->dataArrayFocus().isEmpty());
        QVERIFY(!l.grid()->csView());
    }

    void aCarouselListShowsItsCarousel()
    {
        // Game list 24 carries 2 focus entries, which bring a carousel, and no pinned rows.
        List l(kGameList24, {.focusType = 2});
        l.settle();
        QCOMPARE(l.grid()->dataArrayFocus().size(), 2);
        QVERIFY(l.grid()->csView());
        QVERIFY(l.grid()->dataArrayStick().isEmpty());
    }

    void repliesOfTheWrongKind_data()
    {
        QTest::addColumn<bool>("isVideoUserList");
        QTest::addColumn<QByteArray>("body");
        // Cards expect an array and a feed expects a dictionary. A reply of the other kind counts
        // as empty: the end toast is shown, the grid stays empty and the page stays at 1.
        QTest::newRow("cards given a dictionary") << true << QByteArray(R"({"video":[{"id":"1"}]})");
        QTest::newRow("a feed given an array") << false << QByteArray(R"([{"id":"1"}])");
    }

    void repliesOfTheWrongKind()
    {
        QFETCH(bool, isVideoUserList);
        QFETCH(QByteArray, body);
        List l(kCardsOf30006, {.isVideoUserList = isVideoUserList},
               [&](test::TestSite &site) { site.respond(kCardsOf30006.arg(1), body); });
        l.settle();
        QCOMPARE(l.toasts(), QStringList{u"到底了！"_s});
        QVERIFY(l.grid()->dataArray().isEmpty());
        QCOMPARE(l.list->page(), 1);
    }

    void theBackButtonClosesTheList()
    {
        List l(kTopOfGame1, gameList());
        l.settle();
        // QPointer goes null once the list is deleted. sendPostedEvents with DeferredDelete runs
        // any pending deleteLater, so that can be seen straight after the back tap.
        QPointer<UserListViewController> list = l.list;
        QTest::mouseClick(l.list->buttonleft(), Qt::LeftButton);
        l.time.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!l.root->presentedViewController());
        QVERIFY(list.isNull());
    }

private:
    // Held in an optional so init and cleanup can make and destroy it around each test.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(UserListTest)
#include "tst_userlist.moc"
