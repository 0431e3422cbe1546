/*
 * Tests that AppLifecycle turns a real widget window's showing, hiding, minimising and activation
 * into the sequence resign, background, foreground and active. It reports this both as its own
 * signals and as notifications posted to the default notification center. The App fixture records
 * everything it hears into one list in arrival order. Each test clears that list, changes the
 * window, waits for activation, and compares the list and the lifecycle's state. The delay before
 * an inactive app counts as backgrounded runs on virtual time, while activation itself waits on
 * the real window system.
 */
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/screens/AppLifecycle.h"

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using kit::AppLifecycle;

namespace {

// The app's window and what the app hears about its state: the delegate's callbacks and the
// notifications every observer gets.
struct App {
    // The lifecycle's background delay runs on this clock: 59.9 seconds of inactivity is not
    // enough, and 0.1 more is.
    test::VirtualTime time;
    QWidget window;
    // Context for both the notification observers and the signal connections, so everything heard
    // lands in one list.
    QObject observer;
    // Declared after the window so it is built once the window exists and can watch it.
    AppLifecycle lifecycle{&window};
    QStringList heard;

    App()
    {
        window.resize(320, 568);
        auto &center = kit::NotificationCenter::defaultCenter();
        // Only these two notifications are observed; their names go into the same list as the
        // signal records, so the order between them is checked.
        for (const QString &name : {u"UIApplicationDidEnterBackgroundNotification"_s,
                                    u"UIApplicationWillEnterForegroundNotification"_s})
            center.addObserver(&observer, name, [this](const kit::Notification &note) { heard << note.name; });
        // Returns a fresh lambda that captures the label by value, one for each signal.
        auto record = [this](const QString &what) { return [this, what] { heard << what; }; };
        QObject::connect(&lifecycle, &AppLifecycle::willResignActive, &observer, record(u"resign"_s));
        QObject::connect(&lifecycle, &AppLifecycle::didEnterBackground, &observer, record(u"background"_s));
        QObject::connect(&lifecycle, &AppLifecycle::willEnterForeground, &observer, record(u"foreground"_s));
        QObject::connect(&lifecycle, &AppLifecycle::didBecomeActive, &observer, record(u"active"_s));
    }

    bool launch()
    {
        window.show();
        // False if the window never becomes active; every test wraps the call in QVERIFY.
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class AppLifecycleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Launching gives active alone, with no foreground before it.
    void launchBecomesActiveWithoutForeground()
    {
        App app;
        QVERIFY(app.heard.isEmpty()); // nothing before the window is shown
        QVERIFY(app.launch());
        QCOMPARE(app.heard, QStringList{u"active"_s});
        QCOMPARE(app.lifecycle.state(), AppLifecycle::State::Active);
    }

    void windowLeavingAndComingBack_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("minimised and restored") << true;
        QTest::newRow("hidden and shown") << false;
    }

    void windowLeavingAndComingBack()
    {
        QFETCH(bool, minimise);
        App app;
        QVERIFY(app.launch());
        app.heard.clear();

        // Both ways of leaving give resign, background and the notification right away, with no
        // clock advance needed.
        if (minimise)
            app.window.showMinimized();
        else
            app.window.hide();
        QCOMPARE(app.heard, (QStringList{u"resign"_s, u"background"_s, u"UIApplicationDidEnterBackgroundNotification"_s}));
        QCOMPARE(app.lifecycle.state(), AppLifecycle::State::Background);

        app.heard.clear();
        if (minimise)
            app.window.showNormal();
        else
            app.window.show();
        app.window.activateWindow(); // as a desktop gives the window back its focus
        QVERIFY(QTest::qWaitForWindowActive(&app.window));
        // Coming back gives foreground and its notification before active.
        QCOMPARE(app.heard,
                 (QStringList{u"foreground"_s, u"UIApplicationWillEnterForegroundNotification"_s, u"active"_s}));
        QCOMPARE(app.lifecycle.state(), AppLifecycle::State::Active);
    }

    // Losing activation for less than the delay gives only resign and active. Staying inactive for
    // 60 seconds in total adds background and its notification, and returning afterwards gives the
    // full foreground sequence.
    void anotherWindowInFrontForAWhileIsTheBackground()
    {
        App app;
        QVERIFY(app.launch());
        QWidget other;
        other.resize(100, 100);
        other.show();
        app.heard.clear();

        // A glance at another window is no trip to the background.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // 59.9 seconds stays under the delay.
        app.time.advance(59.9);
        app.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window));
        QCOMPARE(app.heard, (QStringList{u"resign"_s, u"active"_s}));

        app.heard.clear();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        app.time.advance(59.9);
        QCOMPARE(app.heard, QStringList{u"resign"_s});
        // 59.9 plus 0.1 reaches 60 seconds, and the background step follows.
        app.time.advance(0.1);
        QCOMPARE(app.heard, (QStringList{u"resign"_s, u"background"_s, u"UIApplicationDidEnterBackgroundNotification"_s}));

        app.heard.clear();
        app.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window));
        QCOMPARE(app.heard,
                 (QStringList{u"foreground"_s, u"UIApplicationWillEnterForegroundNotification"_s, u"active"_s}));
    }
};

KAVEL_TEST(AppLifecycleTest)
#include "tst_lifecycle.moc"
