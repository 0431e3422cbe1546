#pragma once

#include <QPointF>

#include <functional>

class QWidget;

// Moves, bounces and turns for any view. Nothing in the app uses them.
namespace ViewAnimation {

// Remembers the view's origin (unless one is remembered already), then moves it by offset and back,
// again and again, until stopBouncing. The view keeps taking touches.
void startBouncingWithOffset(QWidget *view, QPointF offset, double duration, double delay);
// Ends the bouncing and puts the view back at the remembered origin, keeping its size.
void stopBouncing(QWidget *view);
// Animates the origin to the point.
void moveToOrigin(QWidget *view, QPointF origin, double duration, double delay,
                  std::function<void(bool finished)> completion = {});
// Eases in to the point plus the spring offset, then eases out back to the point within springTime.
void moveToOrigin(QWidget *view, QPointF origin, double duration, double delay, QPointF springOffset,
                  double springTime, std::function<void(bool finished)> completion = {});
// After the delay, turns the view from the last angle it reached (0 at first) to degrees over the
// duration, keeping the end; a turn replaces one still running. The completion gets true.
void rotateToDegree(QWidget *view, double degrees, double duration, double delay,
                    std::function<void(bool finished)> completion = {});

} // namespace ViewAnimation
