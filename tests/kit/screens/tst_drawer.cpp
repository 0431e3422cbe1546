/*
 * Tests a drawer container that holds a navigation screen in the centre and a logged screen on the
 * left, built by the Shell fixture on a window under virtual time. Each test opens or closes the
 * drawer, either by call or by a simulated pointer drag. It then advances the virtual clock to let
 * the transition finish. Finally it checks whether the drawer is open, where the centre view sits,
 * the left screen's frame, and the order of the life-cycle lines the left screen wrote into the
 * shared log. The gesture masks passed to Shell decide which drags and taps the drawer answers.
 */
#include "support/TestSupport.h"

#include "ScreenLog.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Window.h"

#include <QPushButton>
#include <QTest>

using kit::CloseDrawerGestureMode;
using kit::CloseDrawerGestureModes;
using kit::DrawerSide;
using kit::OpenDrawerGestureMode;
using kit::OpenDrawerGestureModes;

namespace {

// The shell's arrangement: a navigation screen in the centre, a 256-point drawer on the left.
struct Shell {
    // Virtual clock that the tests advance to settle transitions; before an advance, a toggle's
    // completion has not yet run, as toggleOpensToTheWidthAndCompletesAfter checks.
    test::VirtualTime time;
    // Shared life-cycle log; the left screen writes to it, and so does any LoggedScreen a test
    // adds with this list.
    QStringList log;
    kit::Window window;
    // Members are built in declaration order, so content exists before nav wraps it, and nav and
    // left exist before the drawer takes them as centre and left.
    kit::ViewController *content = new kit::ViewController;
    kit::NavigationController *nav = new kit::NavigationController(content);
    LoggedScreen *left = new LoggedScreen(u"L"_s, &log);
    kit::DrawerController *drawer = new kit::DrawerController(nav, left);

    // The defaults 30 and 254 are the masks the "every gesture" data rows also pass; stretch lets
    // the centre run past the drawer width while a drag is under way.
    Shell(int openMask = 30, int closeMask = 254, bool stretch = false)
    {
        // This width is the 256 that every fully open centre x and left frame width in the tests
        // compare against.
        drawer->setMaximumLeftDrawerWidth(256);
        drawer->setShouldStretchDrawer(stretch);
        drawer->setOpenDrawerGestureModeMask(OpenDrawerGestureModes::fromInt(openMask));
        drawer->setCloseDrawerGestureModeMask(CloseDrawerGestureModes::fromInt(closeMask));
        window.setRootViewController(drawer);
        window.makeKeyAndVisible();
        // Settles the window at time zero, so each test starts from a shown, closed drawer whose
        // left screen is not yet loaded, as closedDrawerIsBuiltWhenItFirstShows checks.
        time.advance(0);
    }

    // The centre's x in its parent: 0 when closed, 256 when fully open on the left.
    double centerX() const { return nav->view()->geometry().x(); }

    // A drag between two points of the window, like a real pointer: each event is sent to `on` at
    // the point's place in it, wherever `on` has moved. The centre's position is noted at every step.
    QList<double> drag(QWidget *on, QPoint from, QPoint to, int steps = 6)
    {
        // Holds one centre position per step, sampled after each move, so the starting position is
        // never in it.
        QList<double> seen;
        // Points are given in window coordinates and mapped into `on` when each event is sent,
        // because `on` may itself move with the drag.
        QTest::mousePress(on, Qt::LeftButton, {}, on->mapFrom(&window, from));
        for (int i = 1; i <= steps; ++i) {
            // Linear steps: from (10,200) to (310,200) in 6 steps gives x = 10 + 300*i/6, that is
            // 60, 110, 160, 210, 260, 310.
            QTest::mouseMove(on, on->mapFrom(&window, from + (to - from) * i / steps));
            seen << centerX();
        }
        // The release decides where the drawer settles, so the caller must still advance time
        // afterwards to see the end state.
        QTest::mouseRelease(on, Qt::LeftButton, {}, on->mapFrom(&window, to));
        return seen;
    }
};

} // namespace

class DrawerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An animated toggle flips isOpen at once and sends load and will-appear. The completion and
    // did-appear wait for the full transition duration. A second toggle closes the drawer and
    // hides the left view.
    void toggleOpensToTheWidthAndCompletesAfter()
    {
        Shell shell;
        int calls = 0;
        bool finished = false;
        // Counting the calls shows that the completion runs exactly once, and only after the clock
        // moves.
        shell.drawer->toggleDrawerSide(DrawerSide::Left, true, [&](bool f) {
            ++calls;
            finished = f;
        });
        QVERIFY(shell.drawer->isOpen());
        QCOMPARE(shell.log, (QStringList{u"L load"_s, u"L will-appear"_s}));
        QCOMPARE(calls, 0);
        shell.time.advance(kit::ViewController::kTransitionDuration);
        QCOMPARE(calls, 1);
        QVERIFY(finished);
        QCOMPARE(shell.centerX(), 256.0);
        // A full-height frame exactly the maximum drawer width.
        QCOMPARE(shell.left->view()->frame(), QRectF(0, 0, 256, 568));
        QCOMPARE(shell.log.last(), u"L did-appear"_s);

        shell.drawer->toggleDrawerSide(DrawerSide::Left, true);
        QVERIFY(!shell.drawer->isOpen());
        shell.time.advance(kit::ViewController::kTransitionDuration);
        QCOMPARE(shell.centerX(), 0.0);
        QVERIFY(shell.left->view()->isHidden());
        // mid(3) skips the three lines of the opening: load, will-appear and did-appear.
        QCOMPARE(shell.log.mid(3), (QStringList{u"L will-disappear"_s, u"L did-disappear"_s}));
    }

    void closedDrawerIsBuiltWhenItFirstShows_data()
    {
        QTest::addColumn<bool>("dragged");
        QTest::newRow("opened") << false;
        QTest::newRow("dragged out") << true;
    }

    // Both an unanimated open and a drag build the left screen only when it first shows. Before
    // that, the centre's navigation screen is loaded, but the left one is not and the log is
    // empty.
    void closedDrawerIsBuiltWhenItFirstShows()
    {
        QFETCH(bool, dragged);
        Shell shell;
        QVERIFY(shell.nav->isViewLoaded());
        QVERIFY(!shell.left->isViewLoaded());
        QVERIFY(shell.log.isEmpty());

        // A 300-point drag is more than the 256 width, so it ends open.
        if (dragged)
            shell.drag(shell.content->view(), QPoint(10, 200), QPoint(310, 200));
        else
            shell.drawer->openDrawerSide(DrawerSide::Left, false);
        // One second of virtual time, used throughout to let any settling animation finish.
        shell.time.advance(1.0);
        QCOMPARE(shell.log, (QStringList{u"L load"_s, u"L will-appear"_s, u"L did-appear"_s}));
        // The left view is placed as a child of the drawer's own view.
        QCOMPARE(shell.left->view()->parentWidget(), shell.drawer->view());
        QVERIFY(shell.left->view()->isVisible());
        QCOMPARE(shell.left->view()->frame(), QRectF(0, 0, 256, 568));
    }

    void dragNeverSettlesWiderThanTheWidth_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::newRow("no stretch") << false;
        QTest::newRow("stretch") << true;
    }

    // The widest centre x seen during the drag is exactly 256 without stretch and more than 256
    // with it. Either way the centre settles at 256 once released and the clock runs.
    void dragNeverSettlesWiderThanTheWidth()
    {
        QFETCH(bool, stretch);
        Shell shell(30, 254, stretch);
        const QList<double> seen = shell.drag(shell.content->view(), QPoint(10, 200), QPoint(310, 200));
        // The list is never empty here, since drag takes 6 steps by default.
        const double widest = *std::max_element(seen.begin(), seen.end());
        if (stretch)
            QVERIFY(widest > 256);
        else
            QCOMPARE(widest, 256.0);
        QVERIFY(shell.drawer->isOpen());
        shell.time.advance(1.0);
        QCOMPARE(shell.centerX(), 256.0);
        QCOMPARE(shell.log.last(), u"L did-appear"_s);
    }

    // The drag moves the centre only 70 of the 256 points, so it settles closed. The left screen
    // still loaded and began to appear during the drag, so it logs will-disappear and
    // did-disappear with no did-appear.
    void shortDragSettlesBackClosed()
    {
        Shell shell;
        shell.drag(shell.content->view(), QPoint(10, 200), QPoint(80, 200));
        shell.time.advance(1.0);
        QVERIFY(!shell.drawer->isOpen());
        QCOMPARE(shell.centerX(), 0.0);
        QCOMPARE(shell.log, (QStringList{u"L load"_s, u"L will-appear"_s, u"L will-disappear"_s,
                                         u"L did-disappear"_s}));
    }

    // The rows vary the mask, whether the drag starts on the navigation bar, and the start x. The
    // "edge only" rows differ only in starting at x 5 or 100. The last row shows that
    // PanningCenterView also answers drags that start on the centre's bar.
    void openingGesturesFollowTheMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("onBar");
        QTest::addColumn<int>("startX");
        QTest::addColumn<bool>("opens");
        QTest::newRow("every gesture") << 30 << false << 100 << true;
        QTest::newRow("none") << 0 << false << 100 << false;
        QTest::newRow("edge only, from the edge") << int(OpenDrawerGestureMode::BezelPanningCenterView) << false << 5
                                                  << true;
        QTest::newRow("edge only, mid screen") << int(OpenDrawerGestureMode::BezelPanningCenterView) << false << 100
                                               << false;
        QTest::newRow("bar only, on the bar") << int(OpenDrawerGestureMode::PanningNavigationBar) << true << 100
                                              << true;
        QTest::newRow("bar only, on the content") << int(OpenDrawerGestureMode::PanningNavigationBar) << false << 100
                                                  << false;
        QTest::newRow("centre view, on its bar") << int(OpenDrawerGestureMode::PanningCenterView) << true << 100
                                                 << true;
    }

    void openingGesturesFollowTheMask()
    {
        QFETCH(int, mask);
        QFETCH(bool, onBar);
        QFETCH(int, startX);
        QFETCH(bool, opens);
        Shell shell(mask);
        // The cast gives both branches of the conditional one common pointer type.
        QWidget *on = onBar ? static_cast<QWidget *>(shell.nav->navigationBar()) : shell.content->view();
        // y 40 falls inside the navigation bar, whose frame runs from y 20 to 64; y 200 is in the
        // content.
        const int y = onBar ? 40 : 200;
        // Mostly horizontal: 200 points right and only 2 down, which the "every gesture" row shows
        // is enough to settle open.
        shell.drag(on, QPoint(startX, y), QPoint(startX + 200, y + 2));
        shell.time.advance(1.0);
        QCOMPARE(shell.drawer->isOpen(), opens);
        QCOMPARE(shell.centerX(), opens ? 256.0 : 0.0);
    }

    // 10 points right and 300 down: a mostly vertical drag leaves the drawer closed.
    void verticalDragIsNotTheDrawers()
    {
        Shell shell;
        shell.drag(shell.content->view(), QPoint(100, 100), QPoint(110, 400));
        shell.time.advance(1.0);
        QVERIFY(!shell.drawer->isOpen());
    }

    // Only masks that include TapCenterView let a tap on the centre close the drawer.
    void tapOnTheCentreClosesWhenTheMaskAllows_data()
    {
        QTest::addColumn<int>("closeMask");
        QTest::addColumn<bool>("closes");
        QTest::newRow("every gesture") << 254 << true;
        QTest::newRow("tap centre only") << int(CloseDrawerGestureMode::TapCenterView) << true;
        QTest::newRow("pans only") << int(CloseDrawerGestureMode::PanningCenterView) << false;
    }

    void tapOnTheCentreClosesWhenTheMaskAllows()
    {
        QFETCH(int, closeMask);
        QFETCH(bool, closes);
        Shell shell(30, closeMask);
        // A clickable child of the centre, placed under the tap point so a tap passed through
        // would be counted.
        auto *button = new QPushButton(shell.content->view());
        button->setGeometry(10, 10, 100, 40);
        button->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
        // Opens without animation, then advances zero to settle before tapping.
        shell.drawer->openDrawerSide(DrawerSide::Left, false);
        shell.time.advance(0);

        // An open drawer leaves the centre no input: the tap never reaches the button.
        QTest::mouseClick(button, Qt::LeftButton);
        shell.time.advance(1.0);
        QCOMPARE(clicks, 0);
        // Whether or not the tap closes the drawer, it is taken from the centre's content.
        QCOMPARE(shell.drawer->isOpen(), !closes);
    }

    // A 180-point leftward drag that starts on the open drawer's own view closes it.
    void dragOnTheDrawerCloses()
    {
        Shell shell;
        shell.drawer->openDrawerSide(DrawerSide::Left, false);
        shell.time.advance(0);
        shell.drag(shell.left->view(), QPoint(200, 300), QPoint(20, 300));
        shell.time.advance(1.0);
        QVERIFY(!shell.drawer->isOpen());
    }

    // Swapping the left screen while open makes L disappear and M load and appear at once, as the
    // last five log lines show.
    void drawerCanBeReplacedOrRemoved()
    {
        Shell shell;
        shell.drawer->openDrawerSide(DrawerSide::Left, false);
        shell.time.advance(0);
        // owner is M's parent, so M's lifetime is tied to this test rather than to the drawer.
        QObject owner;
        auto *other = new LoggedScreen(u"M"_s, &shell.log, &owner);
        shell.drawer->setLeftDrawerViewController(other);
        QCOMPARE(shell.log.mid(shell.log.size() - 5),
                 (QStringList{u"L will-disappear"_s, u"L did-disappear"_s, u"M load"_s, u"M will-appear"_s,
                              u"M did-appear"_s}));

        // Removing the left screen closes the drawer and puts the centre back at 0 without waiting
        // for the clock.
        shell.drawer->setLeftDrawerViewController(nullptr);
        QVERIFY(!shell.drawer->isOpen());
        QCOMPARE(shell.centerX(), 0.0);
        shell.time.advance(0);
        // Checked after a zero advance: once removed, M still has owner as its parent.
        QCOMPARE(other->parent(), &owner);

        // Starts true, so the check below proves the completion ran and reported false: toggling a
        // side with no screen does not finish and leaves the drawer closed.
        bool finished = true;
        shell.drawer->toggleDrawerSide(DrawerSide::Left, true, [&](bool f) { finished = f; });
        shell.time.advance(1.0);
        QVERIFY(!finished);
        QVERIFY(!shell.drawer->isOpen());
    }

    // The content finds the drawer through its navigation parent and presents from it. The
    // presented page's presenter is the drawer, but the page itself has no drawerController, and
    // it fills the whole 320 by 568 window.
    void screensInsidePresentFromTheContainer()
    {
        Shell shell;
        QCOMPARE(shell.content->drawerController(), shell.drawer);
        auto *page = new kit::ViewController;
        shell.content->drawerController()->presentViewController(page, true);
        QCOMPARE(page->presentingViewController(), shell.drawer);
        QVERIFY(!page->drawerController());
        shell.time.advance(1.0);
        QCOMPARE(page->view()->geometry(), QRect(0, 0, 320, 568));
    }
};

KAVEL_TEST(DrawerTest)
#include "tst_drawer.moc"
