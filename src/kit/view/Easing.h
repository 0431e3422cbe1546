#pragma once

namespace kit {

// The platform's timing curves, shared by view animations (Animation) and value animations
// (Tween): one name, one motion.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The eased progress of a curve at t in [0, 1] (clamped): the platform's cubic Bézier curves,
// exactly 0 at 0 and 1 at 1.
double ease(AnimationCurve curve, double t);

} // namespace kit
