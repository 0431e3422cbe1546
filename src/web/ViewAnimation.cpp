/*
 * Keeps each view's animation state as dynamic Qt properties on the view itself: the remembered
 * bounce origin, a bouncing flag, and the last angle a turn reached. A bounce is a chain of kit
 * animations in which each completion starts the next leg in the opposite direction for as long as
 * the flag is set. stopBouncing clears the flag, removes the animations and snaps the view back.
 * The moveToOrigin overloads animate only the frame's top-left, the second in two legs past the
 * point and back. rotateToDegree sets the starting transform without animation before it animates
 * to the target.
 */
#include "web/ViewAnimation.h"

#include "kit/core/Clock.h"
#include "kit/view/Animation.h"
#include "kit/view/View.h"

#include <QWidget>

#include <numbers>

namespace ViewAnimation {

namespace {

// The remembered origin is never cleared, so a later start reuses the first origin even if the
// view has been moved since.
constexpr const char *kBounceOrigin = "kavelBounceOrigin";
constexpr const char *kBouncing = "kavelBouncing";
constexpr const char *kAngle = "kavelRotationDegrees";

// Replaces only the frame's top-left; the size read from the current frame is kept.
void moveOrigin(QWidget *view, QPointF origin)
{
    kit::setFrame(view, QRectF(origin, kit::frameOf(view).size()));
}

// Example: origin (10,20) and offset (0,5) give legs to (10,25), (10,20), (10,25) and so on. Only
// the first leg gets the caller's delay; later legs pass 0.
void bounce(QWidget *view, QPointF offset, double duration, double delay, bool outward)
{
    const QPointF origin = view->property(kBounceOrigin).toPointF();
    // The view owns its animations: their completions run only while it is there.
    kit::Animation::animate(
        view, duration, delay, kit::AnimationCurve::EaseInOut,
        [&] { moveOrigin(view, outward ? origin + offset : origin); },
        [view, offset, duration, outward](bool) {
            // The finished argument is ignored, so an interrupted leg still starts the next one
            // unless stopBouncing has cleared the flag.
            if (view->property(kBouncing).toBool())
                bounce(view, offset, duration, 0, !outward);
        });
}

} // namespace

void startBouncingWithOffset(QWidget *view, QPointF offset, double duration, double delay)
{
    if (!view)
        return;
    if (!view->property(kBounceOrigin).isValid())
        view->setProperty(kBounceOrigin, kit::frameOf(view).topLeft());
    view->setProperty(kBouncing, true);
    bounce(view, offset, duration, delay, true);
}

void stopBouncing(QWidget *view)
{
    if (!view)
        return;
    view->setProperty(kBouncing, false);
    // The flag is cleared before the animations are removed, so any completion that runs afterward
    // sees false and starts no new leg.
    kit::Animation::removeAllAnimations(view);
    if (view->property(kBounceOrigin).isValid())
        moveOrigin(view, view->property(kBounceOrigin).toPointF());
}

void moveToOrigin(QWidget *view, QPointF origin, double duration, double delay, std::function<void(bool)> completion)
{
    if (!view)
        return;
    kit::Animation::animate(view, duration, delay, kit::AnimationCurve::EaseInOut, [&] { moveOrigin(view, origin); },
                            std::move(completion));
}

void moveToOrigin(QWidget *view, QPointF origin, double duration, double delay, QPointF springOffset,
                  double springTime, std::function<void(bool)> completion)
{
    if (!view)
        return;
    // The first leg eases in to origin + springOffset. Its completion, whatever its finished
    // value, eases out back to origin over springTime, and the caller's completion gets that
    // second leg's result. Example: origin (0,100) and springOffset (0,-8) go to (0,92), then
    // settle at (0,100).
    kit::Animation::animate(
        view, duration, delay, kit::AnimationCurve::EaseIn, [&] { moveOrigin(view, origin + springOffset); },
        [view, origin, springTime, completion = std::move(completion)](bool) {
            kit::Animation::animate(view, springTime, 0, kit::AnimationCurve::EaseOut,
                                    [&] { moveOrigin(view, origin); }, completion);
        });
}

void rotateToDegree(QWidget *view, double degrees, double duration, double delay, std::function<void(bool)> completion)
{
    // Only a kit::View takes a transform; any other widget, or null, returns here and the
    // completion is never called.
    auto *target = qobject_cast<kit::View *>(view);
    if (!target)
        return;
    // The delay and the turn are the view's own: neither runs once it is gone.
    kit::after(target, delay, [target, degrees, duration, completion = std::move(completion)] {
        // An unset property reads as 0, so the first turn starts from 0 degrees. Degrees become
        // radians as d / 180 * pi, so 90 gives pi/2.
        const double from = target->property(kAngle).toDouble();
        // Setting the start angle without animation is what lets a new turn replace one still
        // running instead of blending with it.
        kit::Animation::performWithoutAnimation(
            [&] { target->setTransform(QTransform().rotateRadians(from / 180 * std::numbers::pi)); });
        kit::Animation::animate(
            target, duration, 0, kit::AnimationCurve::Linear,
            [&] { target->setTransform(QTransform().rotateRadians(degrees / 180 * std::numbers::pi)); },
            [target, degrees, completion](bool) {
                // The angle is recorded only when a turn completes, and the caller always receives
                // true, whatever finished value arrived.
                target->setProperty(kAngle, degrees);
                if (completion)
                    completion(true);
            });
    });
}

} // namespace ViewAnimation
