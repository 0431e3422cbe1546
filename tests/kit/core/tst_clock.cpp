/*
 * Exercises kit's clock: one-shot and periodic timers, their cancellation handles, callbacks tied
 * to an owner or a kit::Context, and hops between the main thread and a worker. Most tests create
 * test::VirtualTime, under which time moves only when advance is called and due callbacks run in
 * order of due time inside that call. The thread hops and realTimerFires run on real time and wait
 * with QTRY_VERIFY, which spins the event loop until the condition holds or times out. The last
 * two tests switch virtual time themselves and check that callbacks, and what they capture, are
 * let go when their timer or context ends.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class ClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firesInOrderOfDueTime()
    {
        test::VirtualTime time;
        QStringList fired;
        kit::after(2.0, [&] { fired << u"b"_s; });
        kit::after(0.5, [&] { fired << u"a"_s; });
        kit::after(2.0, [&] { fired << u"c"_s; }); // same due time: scheduling order
        // After one second only the 0.5 s callback is due; both 2.0 s callbacks still wait.
        time.advance(1.0);
        QCOMPARE(fired, QStringList{u"a"_s});
        // Reaching 2.0 runs b before c, the order in which they were scheduled.
        time.advance(1.0);
        QCOMPARE(fired, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }

    void cancelledCallbackNeverRuns()
    {
        test::VirtualTime time;
        bool ran = false;
        auto handle = kit::after(1.0, [&] { ran = true; });
        QVERIFY(handle.isActive());
        handle.cancel();
        // A second cancel on an inactive handle is accepted and does nothing.
        handle.cancel();
        time.advance(5);
        QVERIFY(!ran);
        QVERIFY(!handle.isActive());
    }

    void callbackSeesItsOwnDueTime()
    {
        test::VirtualTime time;
        double seen = -1;
        kit::after(1.5, [&] { seen = kit::Clock::instance().monotonic(); });
        time.advance(10);
        // Inside the callback the clock reads the callback's due time, 1.5, not the end of the
        // advance.
        QCOMPARE(seen, 1.5);
        // After the call it reads 10, the whole advance, which shows virtual time starts at zero.
        QCOMPARE(kit::Clock::instance().monotonic(), 11.5 - 1.5);
    }

    void callbackScheduledFromCallbackFiresInSameAdvance()
    {
        test::VirtualTime time;
        QList<double> at;
        kit::after(1, [&] {
            at << kit::Clock::instance().monotonic();
            // Scheduled at virtual time 1, the inner callback is due at 2, still inside the
            // advance to 3, so it runs in the same call.
            kit::after(1, [&] { at << kit::Clock::instance().monotonic(); });
        });
        time.advance(3);
        QCOMPARE(at, (QList<double>{1, 2}));
    }

    void periodicTimerRepeatsUntilCancelled()
    {
        test::VirtualTime time;
        int ticks = 0;
        // The callback captures handle by reference so it can cancel the timer that runs it; ticks
        // come at 0.5, 1.0 and 1.5, and the third cancels.
        kit::TimerHandle handle = kit::Clock::instance().every(0.5, [&] {
            if (++ticks == 3)
                handle.cancel();
        });
        time.advance(10);
        QCOMPARE(ticks, 3);
    }

    void contextDestroyedDropsCallback()
    {
        test::VirtualTime time;
        bool ran = false;
        auto *owner = new QObject;
        // The owner overload ties the callback to a QObject; deleting the owner makes the handle
        // inactive at once, before any advance.
        auto handle = kit::after(owner, 1, [&] { ran = true; });
        delete owner;
        QVERIFY(!handle.isActive());
        time.advance(2);
        QVERIFY(!ran);
    }

    void wallTimeFollowsVirtualTime()
    {
        test::VirtualTime time;
        const QDateTime start(QDate(2014, 5, 1), QTime(12, 0));
        // setNow fixes the wall clock, and now() then moves with virtual time: 90 virtual seconds
        // add 90 seconds.
        kit::Clock::instance().setNow(start);
        time.advance(90);
        QCOMPARE(kit::Clock::instance().now(), start.addSecs(90));
    }

    void mainAsyncRunsInALaterTurn()
    {
        bool ran = false;
        kit::mainAsync([&] { ran = true; });
        // mainAsync queues the callback instead of calling it straight away, so ran is still false
        // here.
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    void globalAsyncHopsBackToMain()
    {
        QThread *ranOn = nullptr;
        // The outer lambda runs off the main thread; the inner mainAsync has to bring the work
        // back to the application's thread.
        kit::globalAsync([&] { kit::mainAsync([&] { ranOn = QThread::currentThread(); }); });
        QTRY_VERIFY(ranOn);
        QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    }

    void realTimerFires()
    {
        bool ran = false;
        // On real time the callback is due after 10 ms; QTRY_VERIFY keeps the event loop turning
        // until it fires.
        kit::after(0.01, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }

    // A callback that holds its own handle (an animation keeps its timer, the timer's callback keeps the
    // animation) is let go once the timer is done with it, not kept alive by the cycle.
    void aCallbackIsLetGoWhenItsTimerIsDone_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("advanced");
        QTest::addColumn<bool>("leavesVirtualTime");
        // Interval 0 picks a one-shot timer due at 1.0, and advancing 2.0 fires it.
        QTest::newRow("once, fired") << 0.0 << 2.0 << false;
        // Advancing only 0.5 leaves the one-shot pending, so leaving virtual time is what must
        // release it.
        QTest::newRow("once, pending when virtual time ends") << 0.0 << 0.5 << true;
        // A periodic timer never ends by itself; it ticks at 1 and 2 and is still running when
        // virtual time is switched off.
        QTest::newRow("periodic, running when virtual time ends") << 1.0 << 2.5 << true;
    }

    void aCallbackIsLetGoWhenItsTimerIsDone()
    {
        QFETCH(double, interval);
        QFETCH(double, advanced);
        QFETCH(bool, leavesVirtualTime);
        struct Holder {
            kit::TimerHandle timer;
        };
        kit::Clock &clock = kit::Clock::instance();
        clock.setVirtual(true);
        auto holder = std::make_shared<Holder>();
        const std::weak_ptr<Holder> watched = holder;
        // The callback captures the shared_ptr that owns the handle, making a cycle of holder,
        // timer, callback and holder again.
        holder->timer = interval > 0 ? clock.every(interval, [holder] {}) : clock.after(1.0, [holder] {});
        // With the local reference gone, only the callback's copy keeps the holder alive.
        holder.reset();
        clock.advance(advanced);
        if (leavesVirtualTime)
            clock.setVirtual(false);
        // The holder expires only if the clock destroyed the callback after it fired or when
        // virtual time was left.
        QVERIFY(watched.expired());
        // Switched off again for every row, so later tests start on real time.
        clock.setVirtual(false);
    }

    // What a context's clock scheduled, on real or virtual time, never runs once the context is gone.
    void timersEndWithTheirContext()
    {
        bool ran = false;
        kit::TimerHandle onRealTime, onVirtualTime;
        {
            kit::Context run;
            // Due at once on real time, but the context ends before the event loop gets a turn.
            onRealTime = kit::after(0, [&] { ran = true; });
        }
        {
            kit::Context run;
            // Virtual time is switched on inside the second context, and its timer has to end with
            // that context too.
            kit::Clock::instance().setVirtual(true);
            onVirtualTime = kit::after(1, [&] { ran = true; });
            QVERIFY(onVirtualTime.isActive());
        }
        QVERIFY(!onRealTime.isActive());
        QVERIFY(!onVirtualTime.isActive());
        // processEvents gives the zero-delay real timer its chance; ran staying false shows it was
        // dropped, not merely late.
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }
};

KAVEL_TEST(ClockTest)
#include "tst_clock.moc"
