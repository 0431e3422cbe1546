#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace kit {

// The platform's activity spinner: twelve spokes fading round a centre. phase (any real) turns it;
// one whole unit is one turn. progress below 1 draws only that share of the spokes (a pull that
// has not reached its threshold yet).
void paintSpinner(QPainter &painter, const QPointF &center, double radius, const QColor &color, double phase,
                  double progress = 1.0);

// Spokes per second the spinners turn by; their timers tick at this rate.
constexpr double kSpinnerStepsPerSecond = 12;

} // namespace kit
