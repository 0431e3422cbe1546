#pragma once

#include "kit/view/Easing.h"

#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariant>

#include <functional>

class QObject;
class QWidget;

namespace kit {

// View animations as the phone has them. Inside an animation block, setting a view's frame
// (kit::setFrame, View::setFrame), alpha (View::setAlpha) or transform (View::setTransform) records
// the change; committing the block animates what is on screen towards the new value on kit::Clock.
//
// - The new value reads back at once (frame(), alpha(), transform() give the target); the widget
//   shows the moving value.
// - Hidden is not interpolated: it changes at once, inside a block or not.
// - A block ends when the clock reaches its delay + duration: the final values are exact and the
//   completion runs with finished = true, in the clock's callback.
// - A later animation of the same property of the same view, or a direct set outside a block, takes
//   the property over; the old block's completion then runs in a later turn with finished = false
//   once none of its properties is left moving.
// - A block with no changes, or with no duration, ends at once; its completion runs in a later turn.
//
// Named blocks, the imperative style:
//     Animation::begin(u"goMove"_s);
//     Animation::setDuration(0.3);
//     marker->setFrame(buttonFrame);
//     Animation::commit();
// Block style, with the object whose death drops the completion:
//     Animation::animate(this, 1.0, 0, AnimationCurve::EaseIn, [&] { view->setFrame(to); }, [](bool) { ... });
// A completion or did-stop whose owner is gone never runs; the views still reach their targets.
class Animation {
public:
    // The platform's duration for a named block that sets none.
    static constexpr double kDefaultDuration = 0.2;

    using DidStop = std::function<void(const QString &name, bool finished, void *context)>;

    static void begin(const QString &name = QString(), void *context = nullptr);
    static void setDuration(double seconds);
    static void setDelay(double seconds);
    static void setCurve(AnimationCurve curve);
    // Runs when the block ends, like the platform's did-stop selector, unless owner is gone by then.
    static void setDidStop(QObject *owner, DidStop didStop);
    static void commit();

    static void animate(QObject *owner, double duration, double delay, AnimationCurve curve,
                        const std::function<void()> &changes, std::function<void(bool finished)> completion = {});
    static void animate(QObject *owner, double duration, const std::function<void()> &changes,
                        std::function<void(bool finished)> completion = {});
    // Changes made here apply at once even inside an open block.
    static void performWithoutAnimation(const std::function<void()> &changes);

    static bool isAnimating(const QWidget *view);
    // Jumps the view's moving properties to their targets; their blocks end with finished = false.
    static void removeAllAnimations(QWidget *view);

    // Names of the named blocks committed so far in the current context, oldest first, so tests of
    // screens can see which named animations ran.
    static QStringList committedNames();

    // Interpolates through scale, rotation, skew and translation, so a rotation stays a rotation.
    static QTransform interpolate(const QTransform &from, const QTransform &to, double progress);
};

namespace detail {
enum class AnimatedProperty { Frame, Alpha, Transform };

// Called by the setters of animatable properties before they apply a value. Returns true when an
// open block took the change: the setter then stores only the target and leaves the screen to the
// animation. Otherwise it stops a running animation of that property and the setter applies it.
bool captureChange(QWidget *view, AnimatedProperty property, const QVariant &from, const QVariant &to);
// True while an animation block that records changes is open.
bool capturingChanges();
// True while the property is recorded in an open block or moving.
bool isAnimating(const QWidget *view, AnimatedProperty property);
// What the widget shows: one effect per widget draws its opacity and its transform (about the centre).
void setLayerOpacity(QWidget *view, double opacity);
void setLayerTransform(QWidget *view, const QTransform &transform);
// What the layer shows now (an animation's current value while one runs).
double layerOpacity(const QWidget *view);
QTransform layerTransform(const QWidget *view);
} // namespace detail

} // namespace kit
