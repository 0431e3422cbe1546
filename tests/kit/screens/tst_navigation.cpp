/*
 * Tests a navigation controller's stack: push, pop, pop-to-root and replacement of the whole
 * stack. It checks the order in which LoggedScreen instances log their life cycle, and how the bar
 * items and a surrounding tab bar controller's bottom bar follow the top screen. Most tests show
 * the controller on a window through showOnWindow and advance virtual time to finish transitions,
 * checking the log before and after. The frame checks assume a 320 by 568 window, a navigation bar
 * that ends at y 64, and a 49-point tab bar.
 */
#include "support/TestSupport.h"

#include "ScreenLog.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/NavigationItem.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarController.h"
#include "kit/screens/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

class NavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pushAndPopInThePlatformsOrder_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("at once") << false;
    }

    // A push logs S load, R will-disappear and S will-appear at once, then R did-disappear and S
    // did-appear once the transition ends. A pop mirrors this, and the animated and unanimated
    // rows give the same order.
    void pushAndPopInThePlatformsOrder()
    {
        QFETCH(bool, animated);
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *root = new LoggedScreen(u"R"_s, &log);
        auto *nav = new kit::NavigationController(root);
        showOnWindow(window, nav, time);
        QCOMPARE(log, (QStringList{u"R load"_s, u"R will-appear"_s, u"R did-appear"_s}));

        log.clear();
        auto *detail = new LoggedScreen(u"S"_s, &log);
        nav->pushViewController(detail, animated);
        QCOMPARE(log, (QStringList{u"S load"_s, u"R will-disappear"_s, u"S will-appear"_s}));
        QCOMPARE(nav->topViewController(), detail);
        QCOMPARE(detail->navigationController(), nav);
        time.advance(animated ? kit::ViewController::kTransitionDuration : 0);
        QCOMPARE(log.mid(3), (QStringList{u"R did-disappear"_s, u"S did-appear"_s}));
        QVERIFY(root->view()->isHidden());

        log.clear();
        // The guard shows that the popped screen is still alive right after the pop but is deleted
        // after a further zero advance.
        QPointer<kit::ViewController> popped = nav->popViewController(animated);
        QCOMPARE(popped.data(), detail);
        QCOMPARE(log, (QStringList{u"S will-disappear"_s, u"R will-appear"_s}));
        time.advance(animated ? kit::ViewController::kTransitionDuration : 0);
        QCOMPARE(log.mid(2), (QStringList{u"S did-disappear"_s, u"R did-appear"_s}));
        QCOMPARE(nav->viewControllers(), QList<kit::ViewController *>{root});
        time.advance(0);
        QVERIFY(popped.isNull());
        // With only the root left, pop returns null.
        QVERIFY(!nav->popViewController(true));
    }

    // Loading the wrapper's view runs its own viewDidLoad before the root screen's, so N load
    // comes before R load.
    void wrapperLoadsBeforeItsScreens()
    {
        // A wrapper puts its logo on the bar before its screens put their title label there.
        struct Wrapper : kit::NavigationController {
            using kit::NavigationController::NavigationController;
            QStringList *log = nullptr;
            void viewDidLoad() override { *log << u"N load"_s; }
        };
        QStringList log;
        Wrapper nav(new LoggedScreen(u"R"_s, &log));
        nav.log = &log;
        // Asking for the view forces it to load.
        nav.view();
        QCOMPARE(log, (QStringList{u"N load"_s, u"R load"_s}));
    }

    // An animated pop-to-root returns both popped screens. Only the top screen T and the root R
    // log transitions; S, in between, logs nothing.
    void popToRootSkipsTheScreensBetween()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *root = new LoggedScreen(u"R"_s, &log);
        auto *nav = new kit::NavigationController(root);
        showOnWindow(window, nav, time);
        nav->pushViewController(new LoggedScreen(u"S"_s, &log), false);
        nav->pushViewController(new LoggedScreen(u"T"_s, &log), false);
        time.advance(0);

        log.clear();
        const auto popped = nav->popToRootViewController(true);
        QCOMPARE(popped.size(), 2);
        time.advance(1.0);
        QCOMPARE(log, (QStringList{u"T will-disappear"_s, u"R will-appear"_s, u"T did-disappear"_s,
                                   u"R did-appear"_s}));
        QCOMPARE(nav->topViewController(), root);
    }

    // Pushing the same instance a second time logs a warning matching "cannot push" and leaves the
    // stack at the root plus that one screen.
    void pushingAScreenAlreadyShownIsRefused()
    {
        kit::NavigationController nav(new kit::ViewController);
        auto *screen = new kit::ViewController;
        nav.pushViewController(screen, false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot push"_s));
        nav.pushViewController(screen, false);
        QCOMPARE(nav.viewControllers().size(), 2);
    }

    // The pushing screen may set its own flag just for the push, as the tab roots do.
    void bottomBarHidesForAPushedScreen_data()
    {
        QTest::addColumn<bool>("pusherFlag");
        QTest::addColumn<bool>("pushedFlag");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("no flag") << false << false << false;
        QTest::newRow("pushed screen's flag") << false << true << true;
        QTest::newRow("pusher's flag during the push") << true << false << true;
    }

    // An opaque tab bar leaves the navigation view 568 - 49 high. When the bottom bar hides, the
    // navigation view gets the full 568, and the pushed content sits below the 64-point top in
    // either case.
    void bottomBarHidesForAPushedScreen()
    {
        QFETCH(bool, pusherFlag);
        QFETCH(bool, pushedFlag);
        QFETCH(bool, hidden);
        test::VirtualTime time;
        kit::Window window;
        auto *root = new kit::ViewController;
        auto *nav = new kit::NavigationController(root);
        nav->navigationBar()->setTranslucent(false);
        auto *tabs = new kit::TabBarController;
        tabs->setViewControllers({nav, new kit::ViewController});
        tabs->tabBar()->setTranslucent(false);
        showOnWindow(window, tabs, time);
        QCOMPARE(nav->view()->frame().height(), 568.0 - 49);

        auto *pushed = new kit::ViewController;
        pushed->setHidesBottomBarWhenPushed(pushedFlag);
        // The pusher's flag is set only around the push call and cleared right after, so it counts
        // only if it is read during the push itself.
        root->setHidesBottomBarWhenPushed(pusherFlag);
        nav->pushViewController(pushed, true);
        root->setHidesBottomBarWhenPushed(false);
        time.advance(1.0);
        QCOMPARE(tabs->isTabBarHidden(), hidden);
        QCOMPARE(nav->view()->frame().height(), hidden ? 568.0 : 568.0 - 49);
        // The content starts under the opaque navigation bar at y 64, with its height reduced by
        // the same 64.
        QCOMPARE(pushed->view()->frame(), QRectF(0, 64, 320, nav->view()->frame().height() - 64));

        // Screens pushed above a hiding one keep the bar hidden; popping back brings it back.
        nav->pushViewController(new kit::ViewController, false);
        time.advance(0);
        QCOMPARE(tabs->isTabBarHidden(), hidden);
        // Popping to the root shows the tab bar again, and the root's content height goes back to
        // 568 - 49 - 64.
        nav->popToRootViewController(true);
        time.advance(1.0);
        QVERIFY(!tabs->isTabBarHidden());
        QCOMPARE(root->view()->frame(), QRectF(0, 64, 320, 568 - 49 - 64));
    }

    // Pushing into an empty stack makes that screen the root, so its hide flag does not hide the
    // tab bar.
    void firstScreenOfAnEmptyStackLeavesTheTabBarAlone()
    {
        test::VirtualTime time;
        kit::Window window;
        auto *nav = new kit::NavigationController;
        auto *tabs = new kit::TabBarController;
        tabs->setViewControllers({nav, new kit::ViewController});
        tabs->tabBar()->setTranslucent(false);
        showOnWindow(window, tabs, time);

        auto *root = new kit::ViewController;
        root->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(root, true);
        time.advance(1.0);
        QVERIFY(!tabs->isTabBarHidden());
        QVERIFY(tabs->tabBar()->isVisible());
        QCOMPARE(nav->view()->frame().height(), 568.0 - 49);
    }

    // Only an opaque, visible bar pushes the content down to y 64; a translucent or hidden bar
    // leaves it the full 568.
    void contentSitsBelowAnOpaqueBar_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<bool>("barHidden");
        QTest::addColumn<QRectF>("content");
        QTest::newRow("opaque") << false << false << QRectF(0, 64, 320, 504);
        QTest::newRow("translucent") << true << false << QRectF(0, 0, 320, 568);
        QTest::newRow("hidden bar") << false << true << QRectF(0, 0, 320, 568);
    }

    void contentSitsBelowAnOpaqueBar()
    {
        QFETCH(bool, translucent);
        QFETCH(bool, barHidden);
        QFETCH(QRectF, content);
        test::VirtualTime time;
        auto *root = new kit::ViewController;
        kit::NavigationController nav(root);
        nav.navigationBar()->setTranslucent(translucent);
        // Hidden with animation, hence the advance; the bar's frame stays at y 20 and 44 high even
        // when hidden.
        nav.setNavigationBarHidden(barHidden, true);
        time.advance(1.0);
        QCOMPARE(nav.navigationBar()->frame(), QRectF(0, 20, 320, 44));
        QCOMPARE(nav.navigationBar()->isHidden(), barHidden);
        QCOMPARE(root->view()->frame(), content);
    }

    // With -13 fixed spaces, the custom views sit 3 points from each edge: the left one at x 3,
    // the right one ending at 197 + 120 = 317.
    void customItemsSitAfterTheirFixedSpaces()
    {
        auto *root = new kit::ViewController;
        kit::NavigationController nav(root);
        auto *left = new kit::View(QRectF(0, 0, 170, 44));
        auto *right = new kit::View(QRectF(0, 0, 120, 44));
        root->navigationItem()->setLeftBarButtonItems(
            {kit::BarButtonItem::fixedSpace(-13), kit::BarButtonItem::customView(left)});
        root->navigationItem()->setRightBarButtonItems(
            {kit::BarButtonItem::fixedSpace(-13), kit::BarButtonItem::customView(right)});
        kit::NavigationBar *bar = nav.navigationBar();
        QCOMPARE(left->parentWidget(), bar);
        QCOMPARE(left->frame(), QRectF(3, 0, 170, 44));
        QCOMPARE(right->frame(), QRectF(197, 0, 120, 44));

        // A title label shared by the screens goes on the bar under the items.
        auto *label = new QLabel(bar);
        kit::setFrame(label, QRectF(60, 0, 200, 44));
        label->show();
        QCoreApplication::processEvents();
        // The label covers x 60 to 260 and the right item starts at 197, so at x 250 the item lies
        // above the label.
        QCOMPARE(bar->childAt(250, 20), right);

        // Replaced items leave the bar; the item keeps their views while it lives.
        QPointer<kit::View> oldRight(right);
        auto *search = new kit::View(QRectF(0, 0, 40, 44));
        root->navigationItem()->setRightBarButtonItem(kit::BarButtonItem::customView(search));
        // With no fixed space, the item ends at 304, 16 points from the edge: the same 16 that -13
        // reduced to 3.
        QCOMPARE(search->frame(), QRectF(264, 0, 40, 44));
        // The old view is still alive but is no longer on the bar.
        QVERIFY(oldRight && oldRight->parentWidget() != bar);
    }

    // A screen's custom item views leave the bar while another screen is on top and come back on
    // pop. The back button is shown only above the root, and clicking it pops.
    void itemViewsFollowTheTopScreen()
    {
        test::VirtualTime time;
        auto *root = new kit::ViewController;
        kit::NavigationController nav(root);
        auto *rootButton = new kit::View(QRectF(0, 0, 44, 44));
        root->navigationItem()->setLeftBarButtonItem(kit::BarButtonItem::customView(rootButton));
        QCOMPARE(rootButton->parentWidget(), nav.navigationBar());

        auto *detail = new kit::ViewController;
        detail->setTitle(u"详情"_s);
        nav.pushViewController(detail, false);
        time.advance(0);
        QVERIFY(rootButton->parentWidget() != nav.navigationBar());
        QCOMPARE(nav.navigationBar()->displayedTitle(), u"详情"_s);
        QVERIFY(!nav.navigationBar()->backButton()->isHidden());

        QTest::mouseClick(nav.navigationBar()->backButton(), Qt::LeftButton);
        time.advance(1.0);
        QCOMPARE(nav.topViewController(), root);
        QCOMPARE(rootButton->parentWidget(), nav.navigationBar());
        QVERIFY(nav.navigationBar()->backButton()->isHidden());
    }

    // An unanimated replacement loads and shows only the new top B while R transitions out. A
    // stays unloaded, and the old root is deleted after a further zero advance.
    void setViewControllersReplacesTheStack()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *nav = new kit::NavigationController(new LoggedScreen(u"R"_s, &log));
        showOnWindow(window, nav, time);
        QPointer<kit::ViewController> old = nav->topViewController();

        log.clear();
        auto *a = new LoggedScreen(u"A"_s, &log);
        auto *b = new LoggedScreen(u"B"_s, &log);
        nav->setViewControllers({a, b}, false);
        time.advance(0);
        QCOMPARE(nav->viewControllers(), (QList<kit::ViewController *>{a, b}));
        QCOMPARE(log, (QStringList{u"B load"_s, u"R will-disappear"_s, u"B will-appear"_s, u"R did-disappear"_s,
                                   u"B did-appear"_s}));
        time.advance(0);
        QVERIFY(old.isNull());
        QVERIFY(!a->isViewLoaded());
    }
};

KAVEL_TEST(NavigationTest)
#include "tst_navigation.moc"
