/*
 * Checks that the shared reachability object posts kReachabilityChangedNotification through the
 * default notification center only when its status really changes. The notification carries the
 * object itself and the new status as an int under "status". The test drives the status only
 * through setStatusForTesting.
 */
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/http/Reachability.h"

#include <QTest>

using namespace Qt::StringLiterals;
using kit::Reachability;

class ReachabilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesArePostedOncePerChange()
    {
        auto &reachability = Reachability::instance();
        // Setting WiFi before the observer is added makes the first Cellular below a real change.
        reachability.setStatusForTesting(Reachability::Status::WiFi);
        QObject observer;
        QList<int> seen;
        kit::NotificationCenter::defaultCenter().addObserver(
            &observer, u"kReachabilityChangedNotification"_s, [&](const kit::Notification &note) {
                QCOMPARE(note.object, static_cast<const void *>(&reachability));
                seen << note.userInfo.value(u"status"_s).toInt();
            });
        reachability.setStatusForTesting(Reachability::Status::Cellular);
        // A repeat of the same status posts nothing, so seen holds two entries, not three.
        reachability.setStatusForTesting(Reachability::Status::Cellular);
        reachability.setStatusForTesting(Reachability::Status::None);
        QCOMPARE(seen, (QList<int>{int(Reachability::Status::Cellular), int(Reachability::Status::None)}));
        // None counts as unreachable; WiFi counts as reachable and as reachable through WiFi.
        QVERIFY(!reachability.isReachable());
        reachability.setStatusForTesting(Reachability::Status::WiFi);
        QVERIFY(reachability.isReachable());
        QVERIFY(reachability.isReachableViaWiFi());
    }
};

KAVEL_TEST(ReachabilityTest)
#include "tst_reachability.moc"
