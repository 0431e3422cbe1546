#include "support/TestSupport.h"
#include "support/WidgetFixtures.h"

#include "kit/core/Clock.h"
#include "kit/lists/ScrollView.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The scroll indicator shows while the content moves and goes half a second after the last move,
// with one timer for it however many steps the scrolling takes.
class ScrollIndicatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goesHalfASecondAfterTheLastStep()
    {
        test::VirtualTime time;
        widgets::Window window;
        kit::ScrollView scroll(QRectF(0, 0, 320, 400), &window.root);
        scroll.setContentSize(QSizeF(320, 4000));
        scroll.show();
        auto *indicator = scroll.findChild<kit::View *>(u"kit.ScrollView.verticalIndicator"_s);
        QVERIFY(indicator);
        QVERIFY(indicator->isHidden());

        const int before = kit::Clock::instance().pendingCount();
        for (int step = 1; step <= 10; ++step) {
            scroll.setContentOffset(QPointF(0, step * 100));
            time.advance(0.1);
            QVERIFY(!indicator->isHidden());
            QVERIFY(kit::Clock::instance().pendingCount() <= before + 1);
        }
        // The last step was 0.1 s ago.
        time.advance(0.35);
        QVERIFY(!indicator->isHidden());
        time.advance(0.1);
        QVERIFY(indicator->isHidden());
        QCOMPARE(kit::Clock::instance().pendingCount(), before);
    }

    // On the real clock a timer is an object: scrolling leaves one behind, not one per step.
    void scrollingKeepsOneTimer()
    {
        widgets::Window window;
        kit::ScrollView scroll(QRectF(0, 0, 320, 400), &window.root);
        scroll.setContentSize(QSizeF(320, 4000));
        scroll.show();
        const auto timers = [] { return QCoreApplication::instance()->findChildren<QTimer *>().size(); };
        scroll.setContentOffset(QPointF(0, 10));
        const qsizetype after1 = timers();
        for (int step = 2; step <= 20; ++step)
            scroll.setContentOffset(QPointF(0, step * 10));
        QCOMPARE(timers(), after1);
    }
};

KAVEL_TEST(ScrollIndicatorTest)
#include "tst_scrollindicator.moc"
