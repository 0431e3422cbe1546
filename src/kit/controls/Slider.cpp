/*
 * Implements a horizontal slider whose value stays within minimum…maximum and maps linearly onto
 * the thumb's position along a full-width track. Control's tracking hooks drive it. beginTracking
 * records the value and either grabs the thumb, remembering the pointer's offset from its centre,
 * or jumps the thumb to the pointer. The later hooks feed trackTo, which turns a position back
 * into a value. Value-changed is sent on each change when continuous, otherwise once at release if
 * the value differs from the one at press.
 */
#include "kit/controls/Slider.h"

#include <QPainter>

#include <cmath>

namespace kit {

namespace {
constexpr double kThumbSize = 24;
constexpr double kTrackHeight = 2;
constexpr double kGrabMargin = 8;
const QColor kMaximumTint(183, 183, 183);
} // namespace

Slider::Slider(QWidget *parent) : Control(parent) {}

Slider::Slider(const QRectF &frame, QWidget *parent) : Control(frame, parent) {}

void Slider::addTarget(QObject *target, QByteArrayView action, Action fn, ControlEvents events)
{
    // Adapts the Slider-typed action to the Control-typed callback the base stores by downcasting
    // the sender.
    addNamedAction(target, action, [fn = std::move(fn)](Control *sender) { fn(static_cast<Slider *>(sender)); },
                   events);
}

void Slider::setMinimumValue(double value)
{
    m_minimum = value;
    // Setting the minimum above the maximum drags the maximum up with it, and the current value is
    // then clamped again.
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(double value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

void Slider::setValue(double value)
{
    if (std::isnan(value))
        value = m_minimum;
    m_value = std::clamp(value, m_minimum, m_maximum);
    update();
}

void Slider::setMinimumTrackTintColor(const QColor &color)
{
    m_minimumTint = color;
    update();
}

void Slider::setThumbTintColor(const QColor &color)
{
    m_thumbTint = color;
    update();
}

QSizeF Slider::thumbSize() const
{
    return QSizeF(kThumbSize, kThumbSize);
}

QRectF Slider::trackRectForBounds(const QRectF &bounds) const
{
    return QRectF(bounds.x(), bounds.center().y() - kTrackHeight / 2, bounds.width(), kTrackHeight);
}

QRectF Slider::thumbRectForBounds(const QRectF &bounds, const QRectF &trackRect, double value) const
{
    const QSizeF thumb = thumbSize();
    const double span = m_maximum - m_minimum;
    // A zero span (minimum equal to maximum) puts the thumb at the left end instead of dividing by
    // zero.
    const double fraction = span > 0 ? (std::clamp(value, m_minimum, m_maximum) - m_minimum) / span : 0;
    const double x = trackRect.left() + (trackRect.width() - thumb.width()) * fraction;
    return QRectF(QPointF(x, bounds.center().y() - thumb.height() / 2), thumb);
}

double Slider::valueForPosition(double x) const
{
    const QRectF track = trackRectForBounds(QRectF(rect()));
    const double travel = track.width() - thumbSize().width();
    if (travel <= 0)
        return m_minimum;
    // The thumb's centre travels from half a thumb past the track's left edge. For example, a
    // 224-wide track gives travel 200, so x = 112 maps to (112 - 12) / 200 = 0.5.
    const double fraction = std::clamp((x - track.left() - thumbSize().width() / 2) / travel, 0.0, 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void Slider::trackTo(double x)
{
    const double before = m_value;
    // Subtracting the grab offset keeps the thumb under the same spot of the pointer instead of
    // snapping its centre to it.
    setValue(valueForPosition(x - m_grabOffset));
    if (m_continuous && m_value != before)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

bool Slider::beginTracking(const QPointF &pos)
{
    m_valueAtPress = m_value;
    const QRectF bounds(rect());
    const QRectF thumb = thumbRectForBounds(bounds, trackRectForBounds(bounds), m_value);
    // The hit area is the thumb grown by 8 on each side, so a near miss still grabs the thumb
    // rather than jumping it.
    if (thumb.adjusted(-kGrabMargin, -kGrabMargin, kGrabMargin, kGrabMargin).contains(pos)) {
        m_grabOffset = pos.x() - thumb.center().x();
    } else {
        m_grabOffset = 0;
        trackTo(pos.x());
    }
    return true;
}

bool Slider::continueTracking(const QPointF &pos)
{
    trackTo(pos.x());
    return true;
}

void Slider::endTracking(const QPointF &pos)
{
    trackTo(pos.x());
    if (!m_continuous && m_value != m_valueAtPress)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Slider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    const QRectF track = trackRectForBounds(bounds);
    const QRectF thumb = thumbRectForBounds(bounds, track, m_value);
    // The track splits at the thumb's centre: the tinted minimum part lies left of it, and the
    // image or grey maximum part lies right of it.
    const QRectF minimumPart(track.left(), track.top(), thumb.center().x() - track.left(), track.height());
    const QRectF maximumPart(thumb.center().x(), track.top(), track.right() - thumb.center().x(), track.height());
    if (!m_maximumTrackImage.isNull())
        painter.drawPixmap(maximumPart, m_maximumTrackImage, QRectF(m_maximumTrackImage.rect()));
    else
        painter.fillRect(maximumPart, kMaximumTint);
    painter.fillRect(minimumPart, m_minimumTint);
    painter.setPen(QColor(0, 0, 0, 40));
    painter.setBrush(m_thumbTint);
    painter.drawEllipse(thumb.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace kit
