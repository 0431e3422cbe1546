/*
 * Tests the window. It covers writing a PNG snapshot, and replacing the root with the right
 * callbacks and deletion of the old root. It also covers an overlay layer that hides itself when
 * empty and lets touches through where it has nothing, and status bar taps that scroll the visible
 * list to its top. Finally it checks landscape turning, where the root keeps its portrait frame,
 * and the order in which a deleted window lets its screens go. test::VirtualTime drives the
 * deferred work.
 */
#include "support/TestSupport.h"

#include "ScreenLog.h"
#include "kit/lists/ScrollView.h"
#include "kit/screens/Window.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class WindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snapshotWritesAPngOfTheScreen()
    {
        test::VirtualTime time;
        kit::Window window;
        auto *screen = new kit::ViewController;
        window.setRootViewController(screen);
        screen->view()->setBackgroundColor(Qt::red);
        window.makeKeyAndVisible();
        // A zero advance lets pending layout and appearance run before the snapshot.
        time.advance(0);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"screen.png"_s);
        QVERIFY(window.snapshot(path));
        const QImage image(path);
        // The image has the window's 320 by 568 size, and a point in the middle shows the red root
        // view.
        QCOMPARE(image.size(), QSize(320, 568));
        QCOMPARE(image.pixelColor(160, 300), QColor(Qt::red));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not write the snapshot"_s));
        // A path inside a folder that does not exist fails with a warning and a false result.
        QVERIFY(!window.snapshot(dir.filePath(u"missing/folder/screen.png"_s)));
    }

    void rootChangesWithAppearanceAndLetsTheOldOneGo()
    {
        test::VirtualTime time;
        QStringList log;
        kit::Window window;
        QPointer<kit::ViewController> first = new LoggedScreen(u"A"_s, &log);
        window.setRootViewController(first);
        window.makeKeyAndVisible();
        // makeKeyAndVisible makes this the key window.
        QCOMPARE(kit::Window::keyWindow(), &window);
        time.advance(0);

        log.clear();
        auto *second = new LoggedScreen(u"B"_s, &log);
        window.setRootViewController(second);
        // The old root gets will-disappear before the new one loads.
        QCOMPARE(log, (QStringList{u"A will-disappear"_s, u"B load"_s, u"B will-appear"_s}));
        time.advance(0);
        QCOMPARE(log.mid(3), (QStringList{u"A did-disappear"_s, u"B did-appear"_s}));
        // The old root is deleted one pass after its did-disappear.
        time.advance(0);
        QVERIFY(first.isNull());
        // The new root's view fills the window.
        QCOMPARE(second->view()->geometry(), window.rect());
    }

    void overlayPassesTouchesWhereItIsEmpty()
    {
        kit::Window window;
        auto *screen = new kit::ViewController;
        window.setRootViewController(screen);
        auto *button = new QPushButton(screen->view());
        button->setGeometry(20, 100, 100, 40);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
        // The overlay stays hidden while it has no subviews.
        QVERIFY(window.overlayLayer()->isHidden());

        auto *toast = new QLabel(u"刷新成功"_s);
        window.overlayLayer()->addSubview(toast);
        // kit::setFrame places a plain widget by its frame.
        kit::setFrame(toast, QRectF(60, 450, 200, 40));
        QCoreApplication::processEvents();
        QVERIFY(!window.overlayLayer()->isHidden());
        // Where the overlay has nothing, the touch reaches the button below; on the toast, it hits
        // the toast.
        QCOMPARE(window.childAt(50, 120), button);
        QCOMPARE(window.childAt(100, 460), toast);

        delete toast;
        // Removing its only subview hides the overlay again once events are processed.
        QCoreApplication::processEvents();
        QVERIFY(window.overlayLayer()->isHidden());
    }

    void statusBarTapsAreReported()
    {
        test::VirtualTime time;
        kit::Window window;
        window.setRootViewController(new kit::ViewController);
        window.makeKeyAndVisible();
        QSignalSpy taps(&window, &kit::Window::statusBarTapped);
        // The status bar is the widget in the window's top strip.
        QWidget *statusBar = window.childAt(100, 10);
        QVERIFY(statusBar);
        QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(taps.size(), 1);
        // The signal carries the tap point in window coordinates.
        QCOMPARE(taps.first().first().toPointF(), QPointF(100, 10));
        QCOMPARE(window.statusBarFrame(), QRectF(0, 0, 320, 20));

        // The tap also brings the one list in sight back to its top; a covered screen's list is not.
        auto listIn = [](kit::ViewController *screen, double offset) {
            // Sits below the top 64 and fills the rest of the 568 height, 568 - 64 = 504, with
            // 3000 of content so it can scroll.
            auto *list = new kit::ScrollView(QRectF(0, 64, 320, 504));
            list->setContentSize(QSizeF(320, 3000));
            screen->view()->addSubview(list);
            list->setContentOffset(QPointF(0, offset));
            return list;
        };
        kit::ScrollView *under = listIn(window.rootViewController(), 900);
        QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(100, 10));
        // Within two seconds of virtual time, the tap brings the root's list back to offset zero.
        time.advance(2.0);
        QCOMPARE(under->contentOffset(), QPointF(0, 0));

        under->setContentOffset(QPointF(0, 900));
        auto *modal = new kit::ViewController;
        kit::ScrollView *over = listIn(modal, 300);
        // Once the modal is presented, only its list is in sight. The tap scrolls that list and
        // leaves the covered one at 900.
        window.rootViewController()->presentViewController(modal, false);
        time.advance(0);
        QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(100, 10));
        time.advance(2.0);
        QCOMPARE(over->contentOffset(), QPointF(0, 0));
        QCOMPARE(under->contentOffset(), QPointF(0, 900));

        window.setStatusBarHidden(true);
        // Once hidden, the status bar has an empty frame and no longer sits in the top strip.
        QVERIFY(window.statusBarFrame().isEmpty());
        QVERIFY(window.childAt(100, 10) != statusBar);
    }

    void turnedOnItsSideTheRootKeepsItsPortraitSize()
    {
        test::VirtualTime time;
        kit::Window window(QSize(320, 568));
        auto *screen = new kit::ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        time.advance(0);

        // In landscape the window swaps width and height, and the status bar and overlay follow
        // the 568-wide window. screenSize and the root view keep the portrait 320 by 568.
        window.setInterfaceOrientation(Qt::LandscapeOrientation);
        QCOMPARE(window.interfaceOrientation(), Qt::LandscapeOrientation);
        QCOMPARE(window.size(), QSize(568, 320));
        QCOMPARE(window.screenSize(), QSize(320, 568));
        QCOMPARE(window.statusBarFrame(), QRectF(0, 0, 568, 20));
        QCOMPARE(window.overlayLayer()->geometry(), QRect(0, 0, 568, 320));
        QCOMPARE(screen->view()->frame(), QRectF(0, 0, 320, 568));

        window.setInterfaceOrientation(Qt::PortraitOrientation);
        QCOMPARE(window.size(), QSize(320, 568));
        QCOMPARE(screen->view()->frame(), QRectF(0, 0, 320, 568));
    }

    // A window going away lets its screens go first, while it is still whole: a screen that turns
    // the window back as it goes (as the full-screen player does) finds a window, and the window
    // lays nothing out meanwhile.
    void aClosingWindowLetsItsScreensGoFirst()
    {
        test::VirtualTime time;
        // Made on the heap so the test decides when it is deleted.
        auto *window = new kit::Window(QSize(320, 568));
        bool wholeWindow = false;
        auto *screen = new TurningScreen(window, &wholeWindow);
        showOnWindow(*window, screen, time);
        window->setInterfaceOrientation(Qt::LandscapeOrientation);
        QCOMPARE(window->size(), QSize(568, 320));
        // Closed first, then deleted; the screen's destructor must still find a whole window.
        window->close();
        delete window;
        // True only if the screen's destructor still saw a kit::Window.
        QVERIFY(wholeWindow);
    }

private:
    // Its destructor turns the window back to portrait, so it exercises a screen that acts on its
    // window during teardown.
    class TurningScreen : public kit::ViewController {
    public:
        TurningScreen(QObject *window, bool *wholeWindow) : m_window(window), m_wholeWindow(wholeWindow) {}
        ~TurningScreen() override
        {
            // Looked at as an object only: a window half destroyed is no kit::Window any more.
            if (auto *window = qobject_cast<kit::Window *>(m_window)) {
                *m_wholeWindow = true;
                // While the window is still whole, this turn has a real window to act on.
                window->setInterfaceOrientation(Qt::PortraitOrientation);
            }
        }

    private:
        QObject *m_window;
        bool *m_wholeWindow;
    };
};

KAVEL_TEST(WindowTest)
#include "tst_window.moc"
