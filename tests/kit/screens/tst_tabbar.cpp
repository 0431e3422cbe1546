/*
 * Tests the tab bar controller on a shown window with five logged tabs. Taps on tab buttons pass
 * through an optional delegate that may refuse them, and selecting in code skips it. The will-
 * callbacks of the outgoing and incoming screens run at once, and the did- callbacks run after a
 * pass of virtual time. The buttons split the bar evenly, and the selected screen's frame depends
 * on whether the bar is translucent.
 */
#include "support/TestSupport.h"

#include "ScreenLog.h"
#include "kit/view/Animation.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarController.h"
#include "kit/screens/TabBarItem.h"
#include "kit/screens/Window.h"

#include <QAbstractButton>
#include <QTest>

namespace {

// Refuses taps on tabs whose index is in refused, and records the titles it was asked about and
// told of. Each logged screen's title is its index as text.
class Gate : public kit::TabBarControllerDelegate {
public:
    QList<int> refused;
    QStringList asked;
    QStringList told;

    bool shouldSelectViewController(kit::TabBarController *tabs, kit::ViewController *controller) override
    {
        asked << controller->title();
        // indexOf gives the controller's position in the tab list, so refused holds indexes, not
        // titles.
        return !refused.contains(int(tabs->viewControllers().indexOf(controller)));
    }
    void didSelectViewController(kit::TabBarController *, kit::ViewController *controller) override
    {
        told << controller->title();
    }
};

// Five tabs named 0 to 4 on a shown window.
struct Shell {
    // Declared first, so the virtual clock is destroyed last, after the window and its screens.
    test::VirtualTime time;
    QStringList log;
    kit::Window window;
    kit::TabBarController *tabs = new kit::TabBarController;

    Shell()
    {
        QList<kit::ViewController *> screens;
        for (int i = 0; i < 5; ++i)
            screens << new LoggedScreen(QString::number(i), &log);
        tabs->setViewControllers(screens);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        // A zero advance runs the pending did-appear step. Clearing the log then leaves each test
        // only the events its own actions cause.
        time.advance(0);
        log.clear();
    }
};

} // namespace

class TabBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void delegateMayVetoATap()
    {
        Shell shell;
        Gate gate;
        gate.refused = {2};
        shell.tabs->setDelegate(&gate);

        // The delegate refuses index 2, so selection stays on tab 0, and neither a select notice
        // nor any appearance event follows.
        QTest::mouseClick(shell.tabs->tabButton(2), Qt::LeftButton);
        QCOMPARE(shell.tabs->selectedIndex(), 0);
        QCOMPARE(gate.asked, QStringList{u"2"_s});
        QVERIFY(gate.told.isEmpty());
        QVERIFY(shell.log.isEmpty());

        QTest::mouseClick(shell.tabs->tabButton(3), Qt::LeftButton);
        QCOMPARE(shell.tabs->selectedIndex(), 3);
        QCOMPARE(gate.told, QStringList{u"3"_s});
        // Tab 3 loads its view on first selection. The will- callbacks run at once; the did- ones
        // wait for the next pass of time.
        QCOMPARE(shell.log, (QStringList{u"3 load"_s, u"0 will-disappear"_s, u"3 will-appear"_s}));
        shell.time.advance(0);
        QCOMPARE(shell.log.mid(3), (QStringList{u"0 did-disappear"_s, u"3 did-appear"_s}));

        // Selecting in code asks nobody.
        gate.asked.clear();
        shell.tabs->setSelectedIndex(2);
        QCOMPARE(shell.tabs->selectedIndex(), 2);
        QVERIFY(gate.asked.isEmpty());
        // Cleared while the local gate still exists, because the gate is destroyed before the
        // shell.
        shell.tabs->setDelegate(nullptr);
    }

    void delegateThatDiesIsForgotten()
    {
        // A delegate that is also a QObject; the checks below show the controller notices its
        // deletion and clears the delegate.
        struct ObjectGate : QObject, kit::TabBarControllerDelegate {};
        Shell shell;
        auto *gate = new ObjectGate;
        shell.tabs->setDelegate(gate);
        QCOMPARE(shell.tabs->delegate(), gate);
        delete gate;
        QVERIFY(!shell.tabs->delegate());
        // With the delegate gone, the tap selects without anyone being asked.
        QTest::mouseClick(shell.tabs->tabButton(1), Qt::LeftButton);
        QCOMPARE(shell.tabs->selectedIndex(), 1);
    }

    void buttonFramesShareTheBar()
    {
        Shell shell;
        // The bar is 49 high at the bottom of the 568-high window: y = 568 - 49 = 519. Five
        // buttons split its 320 width into 64-wide frames, 320 / 5.
        QCOMPARE(shell.tabs->tabBar()->frame(), QRectF(0, 568 - 49, 320, 49));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(shell.tabs->tabButtonFrame(i), QRectF(64 * i, 0, 64, 49));
        // Indexes out of range give a null frame and no button.
        QVERIFY(shell.tabs->tabButtonFrame(5).isNull());
        QVERIFY(shell.tabs->tabButtonFrame(-1).isNull());
        QVERIFY(!shell.tabs->tabButton(5));
    }

    void markerSlidesUnderTheButtons()
    {
        Shell shell;
        kit::TabBar *bar = shell.tabs->tabBar();
        // The marker starts in button 0's frame, in bar coordinates.
        auto *marker = new kit::View(shell.tabs->tabButtonFrame(0));
        marker->setBackgroundColor(Qt::red);
        bar->addSubview(marker);
        shell.time.advance(0);
        // Point (32, 20) lies in both the marker and button 0. The button is what is found there,
        // so the added marker sits beneath the buttons.
        QCOMPARE(bar->childAt(32, 20), shell.tabs->tabButton(0));

        kit::Animation::begin(u"goMove"_s);
        marker->setFrame(shell.tabs->tabButtonFrame(3));
        kit::Animation::commit();
        // After the default animation duration, the marker has reached button 3's frame: x = 64 *
        // 3 = 192.
        shell.time.advance(kit::Animation::kDefaultDuration);
        QCOMPARE(marker->geometry(), QRect(192, 0, 64, 49));
    }

    void selectedScreenFillsTheSpaceAboveAnOpaqueBar()
    {
        Shell shell;
        // The default translucent bar lets the screen span the full 568 height. An opaque bar
        // takes its 49 away, leaving 519.
        QCOMPARE(shell.tabs->selectedViewController()->view()->frame(), QRectF(0, 0, 320, 568));
        shell.tabs->tabBar()->setTranslucent(false);
        QCOMPARE(shell.tabs->selectedViewController()->view()->frame(), QRectF(0, 0, 320, 519));
    }

    void itemsCarryTheirLook()
    {
        Shell shell;
        // The item belongs to the screen at index 1, and it is the same object the bar lists at
        // that index.
        kit::TabBarItem *item = shell.tabs->viewControllers().at(1)->tabBarItem();
        QFont bold(u"Helvetica"_s, 17, QFont::Bold);
        item->setTitle(u"热门"_s);
        item->setTitleTextAttributes(kit::TabBarItem::State::Selected, bold, Qt::white);
        item->setTitlePositionAdjustment(QPointF(0, -13));
        QCOMPARE(item->titleColor(kit::TabBarItem::State::Selected), QColor(Qt::white));
        // Only the Selected state got attributes, so no colour comes back for Normal.
        QVERIFY(!item->titleColor(kit::TabBarItem::State::Normal));
        QCOMPARE(shell.tabs->tabBar()->items().at(1), item);
        QCOMPARE(item->titlePositionAdjustment(), QPointF(0, -13));
    }

    void tappingTheSelectedTabTakesItsStackToTheRoot()
    {
        // With a second screen pushed onto the first tab's stack, tapping the already selected
        // first tab pops back to the root. A second of virtual time lets the pop finish.
        test::VirtualTime time;
        kit::Window window;
        auto *root = new kit::ViewController;
        auto *nav = new kit::NavigationController(root);
        auto *tabs = new kit::TabBarController;
        tabs->setViewControllers({nav, new kit::ViewController});
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        nav->pushViewController(new kit::ViewController, false);
        time.advance(0);
        QTest::mouseClick(tabs->tabButton(0), Qt::LeftButton);
        time.advance(1.0);
        QCOMPARE(nav->topViewController(), root);
    }
};

KAVEL_TEST(TabBarTest)
#include "tst_tabbar.moc"
