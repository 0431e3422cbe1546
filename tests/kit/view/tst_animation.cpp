/*
 * Tests kit::Animation with test::VirtualTime, so each advance moves the animation clock by an
 * exact amount instead of waiting. The init and cleanup slots build and drop a kit::Context around
 * every test slot. A block's target values read back at once, while the widget geometry moves only
 * as the clock advances. The tests also pin down when completion and did-stop callbacks run and
 * with which finished flag, and how a later animation, a direct set or a destroyed view or owner
 * ends a running one.
 */
#include "support/TestSupport.h"

#include "kit/view/Animation.h"
#include "kit/view/View.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using kit::Animation;
using kit::AnimationCurve;

namespace {

// Counts how often an animation's completion ran and keeps the finished flag of the last run; the
// lambda captures this, so the Ended must outlive the animation it is passed to.
struct Ended {
    int calls = 0;
    bool finished = false;
    auto callback()
    {
        return [this](bool f) {
            ++calls;
            finished = f;
        };
    }
};

// Compares only the six affine entries, each within 1e-6; the projective terms are left out, and
// the transforms compared here are plain 2D rotations and scales.
bool fuzzyEqual(const QTransform &a, const QTransform &b)
{
    return qAbs(a.m11() - b.m11()) < 1e-6 && qAbs(a.m12() - b.m12()) < 1e-6 && qAbs(a.m21() - b.m21()) < 1e-6 &&
           qAbs(a.m22() - b.m22()) < 1e-6 && qAbs(a.dx() - b.dx()) < 1e-6 && qAbs(a.dy() - b.dy()) < 1e-6;
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fresh context is emplaced before each slot and reset after it, so no slot starts with a
    // context an earlier slot used.
    void init() { m_context.emplace(); }
    void cleanup() { m_context.reset(); }

    void blockEndsExactlyOnTheClock()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 10, 10));
        const QRectF target(100.5, 50, 20, 30);
        const QTransform turned = QTransform().rotate(90);
        Ended ended;
        // Owner this, duration 1.0 s, delay 0, EaseIn; the whole run must end exactly when the two
        // 0.5 s advances add up to 1.0.
        Animation::animate(
            this, 1.0, 0, AnimationCurve::EaseIn,
            [&] {
                view.setFrame(target);
                view.setAlpha(0.25);
                view.setTransform(turned);
            },
            ended.callback());

        // The new values read back at once; the screen still shows the old frame.
        QCOMPARE(view.frame(), target);
        QCOMPARE(view.alpha(), 0.25);
        // geometry() is the widget's on-screen rect, which stays at the start until the clock
        // moves even though frame() already gives the target.
        QCOMPARE(view.geometry(), QRect(0, 0, 10, 10));

        time.advance(0.5);
        // Only checks that x lies strictly between 0 and 100; the EaseIn shape itself is checked
        // in tst_easing.
        QVERIFY(view.geometry().x() > 0 && view.geometry().x() < 100);
        QCOMPARE(ended.calls, 0);

        time.advance(0.5);
        QCOMPARE(ended.calls, 1);
        QVERIFY(ended.finished);
        QCOMPARE(view.frame(), target);
        // Compared with target.toRect(), so the fractional x of 100.5 lands on the same integer
        // rect that Qt's own rounding gives.
        QCOMPARE(view.geometry(), target.toRect());
        QCOMPARE(view.transform(), turned);
        QVERIFY(!Animation::isAnimating(&view));
    }

    void namedBlockTakesTheDefaultDuration()
    {
        test::VirtualTime time;
        kit::View marker(QRectF(0, 0, 64, 49));
        QStringList stopped;
        // The begin/commit form gives no duration, so the block runs for kDefaultDuration;
        // setDidStop between them receives the block's name and its finished flag.
        Animation::begin(u"goMove"_s);
        Animation::setDidStop(this, [&](const QString &name, bool finished, void *) {
            stopped << name + (finished ? u" done"_s : u" cut"_s);
        });
        marker.setFrame(QRectF(128, 0, 64, 49));
        Animation::commit();

        QCOMPARE(Animation::committedNames(), QStringList{u"goMove"_s});
        // Stopping 0.01 s short of the default duration gives no stop; the last 0.01 s delivers
        // "goMove done", so the stop falls on kDefaultDuration itself.
        time.advance(Animation::kDefaultDuration - 0.01);
        QVERIFY(stopped.isEmpty());
        time.advance(0.01);
        QCOMPARE(stopped, QStringList{u"goMove done"_s});
        QCOMPARE(marker.geometry(), QRect(128, 0, 64, 49));
    }

    // Two rows: the owner is deleted while the animation is still running, either left to run out
    // or first taken over by a direct setFrame at 0.5 s.
    void completionOfAGoneOwnerNeverRuns_data()
    {
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("block ends on the clock") << false;
        QTest::newRow("block taken over, ends in a later turn") << true;
    }

    void completionOfAGoneOwnerNeverRuns()
    {
        QFETCH(bool, takenOver);
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 10, 10));
        auto owner = std::make_unique<QObject>();
        Ended ended;
        Animation::animate(owner.get(), 1.0, 0, AnimationCurve::Linear, [&] { view.setFrame(QRectF(100, 0, 10, 10)); },
                           ended.callback());
        time.advance(0.5);
        if (takenOver)
            view.setFrame(QRectF(0, 0, 10, 10));
        // Deleting the owner suppresses the completion in both rows, yet the view still ends where
        // the row expects: at the target, or at the frame the direct set put there.
        owner.reset();
        time.advance(1.0);
        QCOMPARE(ended.calls, 0);
        QCOMPARE(view.geometry(), takenOver ? QRect(0, 0, 10, 10) : QRect(100, 0, 10, 10));
    }

    void didStopOfAGoneOwnerNeverRuns()
    {
        test::VirtualTime time;
        kit::View marker(QRectF(0, 0, 64, 49));
        auto owner = std::make_unique<QObject>();
        int stops = 0;
        Animation::begin(u"goMove"_s);
        Animation::setDidStop(owner.get(), [&](const QString &, bool, void *) { ++stops; });
        marker.setFrame(QRectF(128, 0, 64, 49));
        Animation::commit();
        owner.reset();
        // With its owner gone the did-stop callback never runs, but the frame still reaches 128.
        time.advance(1.0);
        QCOMPARE(stops, 0);
        QCOMPARE(marker.geometry(), QRect(128, 0, 64, 49));
    }

    void laterAnimationOfAPropertyTakesItOver()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 10, 10));
        Ended first, second;
        Animation::animate(this, 1.0, 0, AnimationCurve::Linear, [&] { view.setFrame(QRectF(100, 0, 10, 10)); },
                           first.callback());
        time.advance(0.5);
        const QRect midway = view.geometry();
        // Linear at 0.5 s of 1.0 s: 0 + (100 - 0) * 0.5 = 50.
        QCOMPARE(midway.x(), 50);

        Animation::animate(this, 1.0, 0, AnimationCurve::Linear, [&] { view.setFrame(QRectF(0, 200, 10, 10)); },
                           second.callback());
        // The new animation starts from what is on screen, not from the old target.
        QCOMPARE(view.geometry(), midway);
        QCOMPARE(first.calls, 0);
        // The taken-over block's completion does not run inside animate; a zero advance delivers
        // it, with finished false.
        time.advance(0);
        QCOMPARE(first.calls, 1);
        QVERIFY(!first.finished);

        time.advance(1.0);
        QCOMPARE(second.calls, 1);
        QVERIFY(second.finished);
        QCOMPARE(view.geometry(), QRect(0, 200, 10, 10));
        // The first completion stays at one call after the second block ends.
        QCOMPARE(first.calls, 1);
    }

    void setOutsideABlockStopsTheAnimation()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 10, 10));
        Ended ended;
        // This overload takes a duration, block and completion, with no delay or curve.
        Animation::animate(this, 1.0, [&] { view.setAlpha(0); }, ended.callback());
        time.advance(0.3);
        // A direct set at 0.3 s ends the animation unfinished, and the value set (0.8) stays
        // rather than the block's target of 0.
        view.setAlpha(0.8);
        time.advance(2.0);
        QCOMPARE(ended.calls, 1);
        QVERIFY(!ended.finished);
        QCOMPARE(view.alpha(), 0.8);
    }

    void chainedAnimationsEndWhereTheLastOneWasHeaded()
    {
        // A view that slides down, then a strip inside it that grows from the left.
        test::VirtualTime time;
        kit::View panel(QRectF(3, 368, 122, 52));
        auto *strip = new kit::View(QRectF(26, 11, 40, 36), &panel);
        strip->hide();
        bool buttonShown = false;
        Animation::animate(
            this, 1.0, 0, AnimationCurve::EaseIn,
            [&] {
                strip->setFrame(QRectF(26, 11, 0, 36));
                panel.setFrame(QRectF(3, 460, 122, 52));
            },
            [&](bool) {
                strip->show();
                // Started from the first block's completion at 1.0 s, so this 0.5 s animation ends
                // only at 1.5 s, after the second advance.
                Animation::animate(
                    this, 0.5, [&] { strip->setFrame(QRectF(26, 11, 95, 36)); }, [&](bool) { buttonShown = true; });
            });

        time.advance(1.0);
        QCOMPARE(panel.geometry(), QRect(3, 460, 122, 52));
        QVERIFY(!strip->isHidden());
        // At 1.0 s the strip is shown but its own animation has only just begun.
        QVERIFY(!buttonShown);
        time.advance(0.5);
        QCOMPARE(strip->frame(), QRectF(26, 11, 95, 36));
        QCOMPARE(strip->geometry(), QRect(26, 11, 95, 36));
        QVERIFY(buttonShown);
    }

    void delayShowsTheStartValue()
    {
        test::VirtualTime time;
        kit::View view(QRectF(0, 0, 10, 10));
        // Duration 0.5 after a delay of 0.5. Trace: at 0.4 s still in the delay, x = 0; at 0.75 s,
        // (0.75 - 0.5) / 0.5 = 0.5, x = 50; at 1.0 s, x = 100.
        Animation::animate(this, 0.5, 0.5, AnimationCurve::Linear, [&] { view.setFrame(QRectF(100, 0, 10, 10)); });
        time.advance(0.4);
        QCOMPARE(view.geometry().x(), 0);
        time.advance(0.35);
        QCOMPARE(view.geometry().x(), 50);
        time.advance(0.25);
        QCOMPARE(view.geometry().x(), 100);
    }

    void hiddenChangesAtOnce()
    {
        test::VirtualTime time;
        kit::View parent(QRectF(0, 0, 100, 100));
        auto *floating = new kit::View(QRectF(0, 0, 10, 10), &parent);
        // Hiding is not animated: it holds before commit, and the block's name is still recorded.
        Animation::begin(u"showJFQ_BUTTON"_s);
        floating->setHidden(true);
        Animation::commit();
        QVERIFY(floating->isHidden());
        QCOMPARE(Animation::committedNames(), QStringList{u"showJFQ_BUTTON"_s});
    }

    // A frame animated while its view is hidden (a covered tab) reaches the view's subviews when the
    // animation ends, as a frame set at once does: the widget's own resize waits until it is shown.
    void aFrameAnimatedWhileHiddenResizesTheSubviews()
    {
        test::VirtualTime time;
        kit::View window(QRectF(0, 0, 320, 568));
        auto *grid = new kit::View(QRectF(0, 50, 320, 455), &window);
        auto *list = new kit::View(QRectF(0, 0, 320, 455), grid);
        kit::setAutoresizingMask(list, kit::FlexibleWidth | kit::FlexibleHeight);
        window.show();
        grid->hide();

        // Grid grows from 455 to 505 tall while hidden; list, flexible in width and height, must
        // grow by the same 50 once the 0.25 s run ends.
        Animation::animate(this, 0.25, [grid] { grid->setFrame(QRectF(0, 0, 320, 505)); });
        time.advance(0.3);
        QCOMPARE(list->frame(), QRectF(0, 0, 320, 505));
        grid->show();
        // Showing the grid does not resize the list a second time.
        QCOMPARE(list->frame(), QRectF(0, 0, 320, 505));
    }

    void blockWithoutChangesEndsInALaterTurn()
    {
        test::VirtualTime time;
        Ended ended;
        // An empty block still completes only in a later turn: not inside animate, but at a zero
        // advance, with finished true.
        Animation::animate(this, 1.0, [] {}, ended.callback());
        QCOMPARE(ended.calls, 0);
        time.advance(0);
        QCOMPARE(ended.calls, 1);
        QVERIFY(ended.finished);
    }

    void viewDestroyedMidwayEndsUnfinished()
    {
        test::VirtualTime time;
        auto view = std::make_unique<kit::View>(QRectF(0, 0, 10, 10));
        Ended ended;
        Animation::animate(this, 1.0, [&] { view->setFrame(QRectF(50, 50, 10, 10)); }, ended.callback());
        time.advance(0.2);
        // Destroying the animated view at 0.2 s ends its animation with finished false.
        view.reset();
        time.advance(1.0);
        QCOMPARE(ended.calls, 1);
        QVERIFY(!ended.finished);
    }

    void scaleBounceEndsAtIdentityWhenRestarted()
    {
        test::VirtualTime time;
        kit::View popup(QRectF(0, 0, 200, 100));
        // Sets a tiny scale at once, animates to 1.1, and only on a finished end settles back to
        // identity. Calling it again at 0.1 s: the direct setTransform cuts the first run, whose
        // completion gets false and starts no settle; the new 0.2 s run and its 0.1 s settle both
        // fit in the 1.0 s advance.
        auto bounce = [&] {
            popup.setTransform(QTransform::fromScale(0.01, 0.01));
            Animation::animate(this, 0.2, [&] { popup.setTransform(QTransform::fromScale(1.1, 1.1)); }, [&](bool finished) {
                if (finished)
                    Animation::animate(this, 0.1, [&] { popup.setTransform(QTransform()); });
            });
        };
        bounce();
        time.advance(0.1);
        bounce();
        time.advance(1.0);
        QVERIFY(popup.transform().isIdentity());
        QVERIFY(!Animation::isAnimating(&popup));
    }

    void animationLeftByAnEarlierClockEndsWhereItWasHeaded()
    {
        kit::View left(QRectF(0, 0, 10, 10)), next(QRectF(0, 0, 10, 10));
        {
            test::VirtualTime earlier;
            earlier.advance(1.0);
            // Started under a clock that is destroyed 1.0 s before this animation could end.
            Animation::animate(this, 1.0, [&] { left.setFrame(QRectF(40, 0, 10, 10)); });
        }
        test::VirtualTime time;
        Animation::animate(this, 1.0, 0, AnimationCurve::Linear, [&] { next.setFrame(QRectF(100, 0, 10, 10)); });
        // Once a new clock runs another animation, the left view sits at its target and is no
        // longer animating.
        QCOMPARE(left.geometry(), QRect(40, 0, 10, 10));
        QVERIFY(!Animation::isAnimating(&left));
        time.advance(0.5);
        QCOMPARE(next.geometry().x(), 50);
    }

    void rotationStaysARotationHalfway()
    {
        // Halfway from identity to a 90° turn must be a 45° turn; averaging the matrix entries
        // would give a 45° turn shrunk to about 0.707 of its size.
        const QTransform half = Animation::interpolate(QTransform(), QTransform().rotate(90), 0.5);
        QVERIFY(fuzzyEqual(half, QTransform().rotate(45)));
        const QTransform mirrored = QTransform::fromScale(-1, 1);
        // Interpolating a mirror with itself keeps the negative scale rather than turning it into
        // a rotation.
        QVERIFY(fuzzyEqual(Animation::interpolate(mirrored, mirrored, 0.5), mirrored));
    }

private:
    // Optional so that init can build the context and cleanup can drop it for each slot.
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(AnimationTest)
#include "tst_animation.moc"
