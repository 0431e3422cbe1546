/*
 * Draws up to twelve spokes from half the radius out to the full radius, with the first spoke
 * pointing up and the rest clockwise, using a round pen whose width scales with the radius.
 */
#include "kit/view/SpinnerPainter.h"

#include <QtMath>

#include <cmath>

namespace kit {

void paintSpinner(QPainter &painter, const QPointF &center, double radius, const QColor &color, double phase,
                  double progress)
{
    constexpr int kSpokes = 12;
    const int shown = std::clamp(int(std::ceil(progress * kSpokes)), 0, kSpokes);
    const int lead = int(std::floor(phase * kSpokes)) % kSpokes;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.5, radius / 4.5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < shown; ++i) {
        const int age = (lead - i + kSpokes) % kSpokes;
        QColor c = color;
        // At full progress, alpha falls with age behind the lead spoke, losing 0.85/12 per step.
        // Below full progress every shown spoke is opaque, and a progress of 0.5 draws six spokes.
        c.setAlphaF(color.alphaF() * (progress < 1.0 ? 1.0 : 1.0 - age / double(kSpokes) * 0.85));
        pen.setColor(c);
        painter.setPen(pen);
        const double angle = qDegreesToRadians(i * 360.0 / kSpokes - 90.0);
        const QPointF dir(std::cos(angle), std::sin(angle));
        painter.drawLine(center + dir * radius * 0.5, center + dir * radius);
    }
    painter.restore();
}

} // namespace kit
