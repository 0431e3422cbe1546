/*
 * Tests view animations against a virtual clock: a bounce that repeats until stopped and then
 * returns home, a move that overshoots and settles, and a rotation that starts from the angle the
 * last one reached. A further test covers the shared message and its bar offset. Each test creates
 * a test::VirtualTime, advances it in seconds, and then reads the view's geometry, frame or
 * transform.
 */
#include "support/TestSupport.h"

#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "kit/view/View.h"
#include "web/KXMessage.h"
#include "web/ViewAnimation.h"

#include <QTest>

#include <cmath>

namespace {

double degreesOf(const QTransform &transform)
{
    // For a pure rotation m11 is cos and m12 is sin, so atan2 recovers the angle in radians, which
    // is then scaled to degrees; a quarter turn has m11 0 and m12 1, giving 90.
    return std::atan2(transform.m12(), transform.m11()) * 180 / 3.14159265358979323846;
}

} // namespace

class ViewAnimationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bouncesUntilStoppedThenGoesHome()
    {
        test::VirtualTime time;
        kit::View view(QRectF(10, 20, 30, 30));
        // The geometry alternates every 0.5 s between the frame shifted by the offset and the
        // frame itself: y is 28 after 0.5 s, 20 after 1.0 s and 28 again after 1.5 s.
        ViewAnimation::startBouncingWithOffset(&view, QPointF(0, 8), 0.5, 0);
        // What is on screen: the frame itself reads the target of the running half.
        time.advance(0.5);
        QCOMPARE(view.geometry().topLeft(), QPoint(10, 28));
        time.advance(0.5);
        QCOMPARE(view.geometry().topLeft(), QPoint(10, 20));
        time.advance(0.5);
        QCOMPARE(view.geometry().topLeft(), QPoint(10, 28));
        time.advance(0.2);
        // Stopping 0.2 s into a half puts the frame straight back at its starting rectangle, and
        // the further 2 s shows that nothing moves after that.
        ViewAnimation::stopBouncing(&view);
        QCOMPARE(view.frame(), QRectF(10, 20, 30, 30));
        time.advance(2);
        QCOMPARE(view.frame(), QRectF(10, 20, 30, 30));
    }

    void aSpringOvershootsThenSettles()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 30, 30));
        bool done = false;
        // The view first travels for 0.4 s to the target plus the overshoot (100 + 10 = 110), then
        // for 0.2 s back to the target, and only then is the completion called.
        ViewAnimation::moveToOrigin(&view, QPointF(100, 0), 0.4, 0, QPointF(10, 0), 0.2, [&](bool) { done = true; });
        time.advance(0.4);
        QCOMPARE(view.geometry().topLeft(), QPoint(110, 0));
        time.advance(0.2);
        QCOMPARE(view.geometry().topLeft(), QPoint(100, 0));
        QCOMPARE(done, true);
    }

    void turnsFromTheLastAngleReached()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 30, 30));
        bool finished = false;
        // The delay of 0.1 s comes before the 0.5 s turn, so both advances are needed before the
        // transform reads 90 degrees and the completion gets true.
        ViewAnimation::rotateToDegree(&view, 90, 0.5, 0.1, [&](bool f) { finished = f; });
        time.advance(0.1);
        time.advance(0.5);
        QVERIFY(qAbs(degreesOf(view.transform()) - 90) < 0.01);
        QVERIFY(finished);
        // Starting from the 90 degrees already reached, the view is still animating halfway
        // through and has stopped at 135 degrees once the full 0.5 s has passed.
        ViewAnimation::rotateToDegree(&view, 135, 0.5, 0);
        time.advance(0.25);
        QVERIFY(kit::Animation::isAnimating(&view));
        time.advance(0.25);
        QVERIFY(!kit::Animation::isAnimating(&view));
        QVERIFY(qAbs(degreesOf(view.transform()) - 135) < 0.01);
    }

    void bannersStartBelowTheStatusBarAndABar()
    {
        kit::Window window;
        window.makeKeyAndVisible();
        // Two calls return the same object, so sharedMessage is a single shared instance.
        QCOMPARE(&KXMessage::sharedMessage(), &KXMessage::sharedMessage());
        QCOMPARE(KXMessage::navigationbarBottomOfViewController(nullptr), 64.0);
    }
};

KAVEL_TEST(ViewAnimationTest)
#include "tst_viewanimation.moc"
