/*
 * Tests the notification centre reached through NotificationCenter::defaultCenter(). Observers
 * register with an owning QObject, a name and optionally a sender filter, and each receives
 * matching posts as a kit::Notification that carries userInfo. Each test checks one rule: matching
 * on name and sender, observation ending when the owner is destroyed or a token is removed, tokens
 * belonging to the centre of the kit::Context that issued them, removal from inside a running
 * handler, and delivery on the main thread for posts made elsewhere.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"

#include <QTest>

using namespace Qt::StringLiterals;
#include <QThread>

using kit::NotificationCenter;

class NotificationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first observer has no sender filter, so it sees both "ping" posts and any ends at 2. The
    // second observer only matches posts whose object is &sender, so filtered ends at 1. The
    // "pong" post reaches neither observer. The two ints are used only for their addresses, as
    // distinct sender identities.
    void deliversByNameAndObjectFilter()
    {
        auto &center = NotificationCenter::defaultCenter();
        QObject owner;
        int sender = 0, other = 0;
        int any = 0, filtered = 0;
        center.addObserver(&owner, u"ping"_s, [&](const kit::Notification &) { ++any; });
        center.addObserver(&owner, u"ping"_s, &sender, [&](const kit::Notification &) { ++filtered; });
        center.post(u"ping"_s, &sender);
        center.post(u"ping"_s, &other);
        center.post(u"pong"_s, &sender);
        QCOMPARE(any, 2);
        QCOMPARE(filtered, 1);
    }

    void userInfoArrives()
    {
        QObject owner;
        QVariantMap seen;
        NotificationCenter::defaultCenter().addObserver(&owner, u"info"_s,
                                                        [&](const kit::Notification &n) { seen = n.userInfo; });
        // The post has a null object and the observer has no sender filter, so the observer is
        // called. The handler copies n.userInfo, which shows that the map given to post arrives
        // unchanged.
        NotificationCenter::defaultCenter().post(u"info"_s, nullptr, {{u"k"_s, 7}});
        QCOMPARE(seen.value(u"k"_s).toInt(), 7);
    }

    void ownerDestroyedEndsObservation()
    {
        int calls = 0;
        kit::ObserverToken token;
        {
            QObject owner;
            // The token is declared outside the inner scope so that it can still be inspected
            // after the owner is destroyed at the closing brace.
            token = NotificationCenter::defaultCenter().addObserver(&owner, u"gone"_s,
                                                                    [&](const kit::Notification &) { ++calls; });
            QVERIFY(token.isActive());
        }
        NotificationCenter::defaultCenter().post(u"gone"_s);
        QCOMPARE(calls, 0);
        // Destroying the owner removes the observer and also marks its token inactive, so the
        // token needs no separate removal.
        QVERIFY(!token.isActive());
        token.remove(); // after the owner is gone, still harmless
    }

    // A token outliving its context's centre removes nothing from the next context's centre.
    void aTokenBelongsToItsOwnCenter()
    {
        QObject owner;
        int calls = 0;
        kit::ObserverToken old;
        {
            // Inside this scope defaultCenter() is the centre of the earlier Context. When that
            // Context ends, its token reports inactive.
            kit::Context earlier;
            old = NotificationCenter::defaultCenter().addObserver(&owner, u"ping"_s, [&](const kit::Notification &) {});
        }
        QVERIFY(!old.isActive());
        kit::Context later;
        const kit::ObserverToken current = NotificationCenter::defaultCenter().addObserver(
            &owner, u"ping"_s, [&](const kit::Notification &) { ++calls; });
        // Removing a token from a finished Context must leave the later centre alone. calls == 1
        // shows that current's observer still receives the post.
        old.remove();
        NotificationCenter::defaultCenter().post(u"ping"_s);
        QCOMPARE(calls, 1);
        QVERIFY(current.isActive());
    }

    void removalIsSafeToRepeat()
    {
        QObject owner;
        int calls = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(&owner, u"r"_s,
                                                                     [&](const kit::Notification &) { ++calls; });
        // A second remove, and then removeObserver on an owner with nothing left registered, are
        // both expected to do nothing.
        token.remove();
        token.remove();
        NotificationCenter::defaultCenter().removeObserver(&owner);
        NotificationCenter::defaultCenter().post(u"r"_s);
        QCOMPARE(calls, 0);
    }

    void handlerMayRemoveAnotherObserver()
    {
        QObject a, b;
        int bCalls = 0;
        NotificationCenter::defaultCenter().addObserver(&a, u"x"_s, [&](const kit::Notification &) {
            // a's handler removes b while the same post is being delivered. bCalls staying 0 means
            // that a removal made during delivery also applies to observers not yet called in that
            // post.
            NotificationCenter::defaultCenter().removeObserver(&b);
        });
        NotificationCenter::defaultCenter().addObserver(&b, u"x"_s, [&](const kit::Notification &) { ++bCalls; });
        NotificationCenter::defaultCenter().post(u"x"_s);
        QCOMPARE(bCalls, 0);
    }

    void postFromWorkerArrivesOnMainThread()
    {
        QObject owner;
        QThread *deliveredOn = nullptr;
        NotificationCenter::defaultCenter().addObserver(
            &owner, u"bg"_s, [&](const kit::Notification &) { deliveredOn = QThread::currentThread(); });
        // The post is made from the task handed to kit::globalAsync. QTRY_VERIFY spins the event
        // loop until the handler has run, and the compare then expects it to have run on the
        // application's main thread.
        kit::globalAsync([] { NotificationCenter::defaultCenter().post(u"bg"_s); });
        QTRY_VERIFY(deliveredOn);
        QCOMPARE(deliveredOn, QCoreApplication::instance()->thread());
    }
};

KAVEL_TEST(NotificationsTest)
#include "tst_notifications.moc"
