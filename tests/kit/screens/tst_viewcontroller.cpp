/*
 * Tests the view controller lifecycle on windows driven by virtual time. It covers lazy view
 * loading and the order of load and appearance callbacks when presenting and dismissing, with and
 * without animation. It also checks where a child's presentation attaches, and which screens are
 * deleted after dismissal or removal and which survive through another owner. LoggedScreen adds
 * entries such as "B will-appear" to a shared list, so each test compares the exact sequence.
 * After showOnWindow, the root has already logged did-appear.
 */
#include "support/TestSupport.h"

#include "ScreenLog.h"
#include "kit/core/NotificationCenter.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Window.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

class ViewControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewLoadsOnceOnFirstAccess()
    {
        QStringList log;
        LoggedScreen screen(u"A"_s, &log);
        QVERIFY(!screen.isViewLoaded());
        // view() creates the view on the first call only; the second call returns the same view,
        // and the log shows a single load.
        kit::View *view = screen.view();
        QCOMPARE(screen.view(), view);
        QCOMPARE(log, QStringList{u"A load"_s});
        // A fresh view takes the 320 by 568 default size.
        QCOMPARE(view->frame(), QRectF(0, 0, 320, 568));
        auto *label = new QLabel(view);
        // forView finds the controller from a widget inside its view, here a label one level down.
        QCOMPARE(kit::ViewController::forView(label), &screen);
    }

    void presentAndDismissInThePlatformsOrder_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<double>("transition");
        // The animated row waits the full transition time; the other row expects every step after
        // a zero advance.
        QTest::newRow("animated") << true << kit::ViewController::kTransitionDuration;
        QTest::newRow("at once") << false << 0.0;
    }

    void presentAndDismissInThePlatformsOrder()
    {
        QFETCH(bool, animated);
        QFETCH(double, transition);
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *home = new LoggedScreen(u"A"_s, &log);
        showOnWindow(window, home, time);
        QCOMPARE(log, (QStringList{u"A load"_s, u"A will-appear"_s, u"A did-appear"_s}));

        log.clear();
        // Presenting loads B and fires both will- callbacks at once. The did- callbacks and the
        // completion wait for the transition.
        home->presentViewController(new LoggedScreen(u"B"_s, &log), animated, [&] { log << u"presented"_s; });
        QCOMPARE(log, (QStringList{u"B load"_s, u"A will-disappear"_s, u"B will-appear"_s}));
        if (animated) {
            // One hundredth before the end, nothing more has been logged.
            time.advance(transition - 0.01);
            QCOMPARE(log.size(), 3);
        }
        // For the immediate row, a zero advance is enough.
        time.advance(animated ? 0.01 : 0);
        QCOMPARE(log.mid(3), (QStringList{u"A did-disappear"_s, u"B did-appear"_s, u"presented"_s}));
        // Under a presented screen, the presenting screen's view is hidden.
        QVERIFY(!home->view()->isVisible());

        log.clear();
        // Called on the presented screen, this closes it, and by the time the completion runs the
        // presentation is cleared.
        home->presentedViewController()->dismissViewController(animated, [&] {
            log << u"dismissed"_s;
            QVERIFY(!home->presentedViewController());
        });
        QCOMPARE(log, (QStringList{u"B will-disappear"_s, u"A will-appear"_s}));
        // A's view shows again as soon as the dismissal starts, before any time passes.
        QVERIFY(home->view()->isVisible());
        time.advance(transition);
        QCOMPARE(log.mid(2), (QStringList{u"B did-disappear"_s, u"A did-appear"_s, u"dismissed"_s}));
    }

    void presentingTwiceIsRefused()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *home = new kit::ViewController;
        showOnWindow(window, home, time);
        auto *first = new LoggedScreen(u"B"_s, &log);
        // While this presentation stands, the second one below is refused with a warning. The
        // refused screen never appears, its completion never runs, and it is deleted, as its
        // QPointer going null shows.
        home->presentViewController(first, true);
        QPointer<kit::ViewController> second = new LoggedScreen(u"C"_s, &log);
        bool secondDone = false;

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"refused to present"_s));
        home->presentViewController(second, true, [&] { secondDone = true; });
        time.advance(1.0);

        QCOMPARE(home->presentedViewController(), first);
        QVERIFY(!secondDone);
        QVERIFY(!log.join(u',').contains(u"C will-appear"_s));
        QVERIFY(second.isNull());
    }

    void childPresentsFromItsOutermostParent()
    {
        test::VirtualTime time;
        kit::Window window;
        auto *shell = new kit::ViewController;
        auto *grid = new kit::ViewController;
        shell->addChildViewController(grid);
        showOnWindow(window, shell, time);

        auto *list = new kit::ViewController;
        grid->presentViewController(list, true);
        // grid is a child, so the presentation is made from its outermost parent, shell; asking
        // grid still reports the screen above.
        QCOMPARE(list->presentingViewController(), shell);
        QCOMPARE(shell->presentedViewController(), list);
        QCOMPARE(grid->presentedViewController(), list);
        // The presented view is placed directly on the window and fills it once the transition
        // ends.
        QCOMPARE(list->view()->parentWidget(), &window);
        time.advance(1.0);
        QCOMPARE(list->view()->geometry(), window.rect());
    }

    void screenInsideAPresentedWrapperClosesTheWrapper()
    {
        // The login gate: a login screen as the root of a new navigation wrapper, presented.
        test::VirtualTime time;
        kit::Window window;
        auto *home = new kit::ViewController;
        showOnWindow(window, home, time);
        auto *login = new kit::ViewController;
        // A QPointer tracks the wrapper, which the test never deletes itself.
        QPointer<kit::NavigationController> wrapper = new kit::NavigationController(login);
        home->presentViewController(wrapper, true);
        time.advance(1.0);

        bool handled = false;
        // login presented nothing; dismissing from its navigation controller closes the wrapper
        // that home presented.
        login->navigationController()->dismissViewController(true, [&] {
            handled = true;
            QVERIFY(!home->presentedViewController());
        });
        // The completion waits for the animated transition.
        QVERIFY(!handled);
        time.advance(kit::ViewController::kTransitionDuration);
        QVERIFY(handled);
        // The wrapper is deleted a pass after the completion has run.
        time.advance(0);
        QVERIFY(wrapper.isNull());
    }

    void dismissedScreenLivesOnWithAnOwner()
    {
        test::VirtualTime time;
        kit::Window window;
        auto *home = new kit::ViewController;
        showOnWindow(window, home, time);
        QObject holder;
        QPointer<kit::ViewController> kept = new kit::ViewController;
        home->presentViewController(kept, false);
        time.advance(0);
        // Reparenting in the completion gives the screen an owner before its deletion would take
        // place, so it survives.
        home->dismissViewController(false, [&] { kept->setParent(&holder); });
        time.advance(0);
        time.advance(0);
        QVERIFY(!kept.isNull());
        // It stays alive, yet no longer has a presenting screen.
        QVERIFY(!kept->presentingViewController());
    }

    void dismissTakesTheScreensPresentedAbove()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *home = new LoggedScreen(u"A"_s, &log);
        showOnWindow(window, home, time);
        QPointer<kit::ViewController> middle = new LoggedScreen(u"B"_s, &log);
        QPointer<kit::ViewController> top = new LoggedScreen(u"C"_s, &log);
        home->presentViewController(middle, false);
        time.advance(0);
        middle->presentViewController(top, false);
        time.advance(0);

        log.clear();
        // Dismissing from the bottom closes both screens. Only the top one, C, gets
        // will-disappear, B logs nothing, and both are deleted afterwards.
        home->dismissViewController(true);
        QCOMPARE(log, (QStringList{u"C will-disappear"_s, u"A will-appear"_s}));
        time.advance(1.0);
        QVERIFY(!home->presentedViewController());
        QVERIFY(middle.isNull());
        QVERIFY(top.isNull());
    }

    void nothingToDismissWarns()
    {
        kit::ViewController lone;
        bool ran = false;
        // With nothing presented and no presenter, dismissing only warns; the completion never
        // runs, even after events are processed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"nothing to dismiss"_s));
        lone.dismissViewController(false, [&] { ran = true; });
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void childrenAppearWithTheirParent()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        auto *host = new LoggedScreen(u"A"_s, &log);
        auto *embedded = new LoggedScreen(u"G"_s, &log);
        auto *detached = new LoggedScreen(u"D"_s, &log);
        // G's view sits inside A's view, so G appears with A, each step right after A's. D is a
        // child whose view is never placed, so it logs nothing.
        host->view()->addSubview(embedded->view());
        host->addChildViewController(embedded);
        host->addChildViewController(detached);
        log.clear();
        showOnWindow(window, host, time);
        QCOMPARE(log, (QStringList{u"A will-appear"_s, u"G will-appear"_s, u"A did-appear"_s, u"G did-appear"_s}));

        // A child added to a screen already on screen appears once its view is in place.
        log.clear();
        auto *late = new LoggedScreen(u"L"_s, &log);
        // The child is added before its view is placed; its appearance waits for the view, and a
        // zero advance delivers it.
        host->addChildViewController(late);
        host->view()->addSubview(late->view());
        time.advance(0);
        QCOMPARE(log, (QStringList{u"L load"_s, u"L will-appear"_s, u"L did-appear"_s}));
    }

    void removedChildIsDeletedUnlessOwned()
    {
        kit::ViewController host;
        QPointer<kit::ViewController> child = new kit::ViewController;
        host.addChildViewController(child);
        // A child with no QObject parent takes the host as its parent.
        QCOMPARE(child->parent(), &host);
        QCOMPARE(child->parentViewController(), &host);
        child->removeFromParentViewController();
        QCoreApplication::processEvents();
        // Removed with no other owner, the child is deleted once pending events are processed.
        QVERIFY(child.isNull());

        QObject owner;
        auto *owned = new kit::ViewController(&owner);
        host.addChildViewController(owned);
        // A child that already has a QObject parent keeps it when added and after removal, and is
        // not deleted.
        QCOMPARE(owned->parent(), &owner);
        owned->removeFromParentViewController();
        QCoreApplication::processEvents();
        QCOMPARE(owned->parent(), &owner);
    }

    // A container goes with the screens it owns before its view: a screen never watches its view
    // while the container's view destroys it.
    void ownedScreensGoBeforeTheContainersView_data()
    {
        QTest::addColumn<bool>("navigation");
        QTest::newRow("a child inside its parent's view") << false;
        QTest::newRow("the top of a navigation stack") << true;
    }

    void ownedScreensGoBeforeTheContainersView()
    {
        QFETCH(bool, navigation);
        test::VirtualTime time;
        QStringList late;
        // late collects whatever the screen reports during its teardown; it must stay empty.
        auto *screen = new WatchingScreen(&late);
        kit::ViewController *container = nullptr;
        if (navigation) {
            container = new kit::NavigationController(screen);
        } else {
            container = new kit::ViewController;
            container->addChildViewController(screen);
            container->view()->addSubview(screen->view());
        }
        kit::Window window(QSize(320, 568));
        showOnWindow(window, container, time);
        QVERIFY(screen->view()->isVisible());
        const QPointer<WatchingScreen> watching(screen);
        // Deleting the container must also delete the screen, before the container's own view
        // goes.
        delete container;
        QVERIFY(watching.isNull());
        QCOMPARE(late, QStringList());
    }

    // A screen being deleted hears no notification that its own teardown sets off.
    void aScreenGoingHearsNothingMore()
    {
        static const QString name = u"kitTestViewGoes"_s;
        struct Noisy : QWidget {
            using QWidget::QWidget;
            // Posts from the widget's destructor, which runs while the screen's view is torn down.
            ~Noisy() override { kit::NotificationCenter::defaultCenter().post(name); }
        };
        struct Listening : kit::ViewController {
            bool *gone;
            explicit Listening(bool *goneFlag, QStringList *heard) : gone(goneFlag)
            {
                kit::NotificationCenter::defaultCenter().addObserver(this, name, [goneFlag, heard](const kit::Notification &) {
                    // gone turns true in the screen's destructor, so a delivery after that point
                    // is logged with the other text.
                    heard->append(*goneFlag ? u"after its teardown began"_s : u"while whole"_s);
                });
            }
            ~Listening() override { *gone = true; }
        };
        bool gone = false;
        QStringList heard;
        auto *screen = new Listening(&gone, &heard);
        new Noisy(screen->view());
        // This first post, with the screen whole, is heard once.
        kit::NotificationCenter::defaultCenter().post(name);
        // Deleting the screen deletes its view and with it Noisy, which posts again; that post
        // must not reach the screen.
        delete screen;
        QCOMPARE(heard, QStringList{u"while whole"_s});
    }

    void memoryWarningReachesEveryScreen()
    {
        QStringList log;
        LoggedScreen a(u"A"_s, &log), b(u"B"_s, &log);
        // The warning reaches every live controller, even ones not on any window.
        kit::ViewController::simulateMemoryWarning();
        QVERIFY(log.contains(u"A memory-warning"_s));
        QVERIFY(log.contains(u"B memory-warning"_s));
    }
};

KAVEL_TEST(ViewControllerTest)
#include "tst_viewcontroller.moc"
