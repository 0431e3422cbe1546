/*
 * Maps linear progress to eased progress through cubic Bézier timing curves, with fixed control
 * points for each curve. ease clamps t, returns the ends exactly and then chooses the curve.
 */
#include "kit/view/Easing.h"

#include <algorithm>

namespace kit {

namespace {

// The y of a cubic Bézier timing curve from (0, 0) to (1, 1) at the given x.
double bezier(double x, double x1, double y1, double x2, double y2)
{
    auto at = [](double s, double p1, double p2) {
        const double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = x;
    // Bisection on the parameter s works because x(s) rises over [0, 1] for these control points.
    // Forty halvings pin s to about 1e-12 before y is read at s.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (at(s, x1, x2) < x)
            lo = s;
        else
            hi = s;
    }
    return at(s, y1, y2);
}

} // namespace

double ease(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Returning t here makes 0 and 1 exact, free of bisection error.
    if (t <= 0 || t >= 1)
        return t;
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return bezier(t, 0.42, 0, 1, 1);
    case AnimationCurve::EaseOut:
        return bezier(t, 0, 0, 0.58, 1);
    case AnimationCurve::EaseInOut:
        return bezier(t, 0.42, 0, 0.58, 1);
    }
    return t;
}

} // namespace kit
