#pragma once

#include "kit/view/Control.h"

#include <QPixmap>

namespace kit {

// A horizontal slider. Pressing the thumb drags it; pressing the track elsewhere moves the thumb
// there first (a mouse has no finger to aim with). Events: touch-down on press; value-changed as
// the value moves (continuous) or once on release when it moved (not continuous); then
// touch-up-inside or touch-up-outside. Values set from code send nothing.
class Slider : public Control {
    Q_OBJECT
public:
    using Action = std::function<void(Slider *sender)>;

    explicit Slider(QWidget *parent = nullptr);
    explicit Slider(const QRectF &frame, QWidget *parent = nullptr);

    using Control::addTarget;
    void addTarget(QObject *target, QByteArrayView action, Action fn,
                   ControlEvents events = ControlEvent::ValueChanged);

    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    double value() const { return m_value; }
    // Clamped to minimum…maximum.
    void setValue(double value);
    void setContinuous(bool continuous) { m_continuous = continuous; }

    void setMaximumTrackImage(const QPixmap &image) { m_maximumTrackImage = image; update(); }
    void setMinimumTrackTintColor(const QColor &color);
    void setThumbTintColor(const QColor &color);

    // The track in bounds (2 points high, centred, full width), and the thumb for a value.
    QRectF trackRectForBounds(const QRectF &bounds) const;
    QRectF thumbRectForBounds(const QRectF &bounds, const QRectF &trackRect, double value) const;
    // The value a point of the track stands for.
    double valueForPosition(double x) const;

protected:
    bool beginTracking(const QPointF &pos) override;
    bool continueTracking(const QPointF &pos) override;
    void endTracking(const QPointF &pos) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF thumbSize() const;
    void trackTo(double x);

    double m_minimum = 0;
    double m_maximum = 1;
    double m_value = 0;
    bool m_continuous = true;
    double m_grabOffset = 0;
    double m_valueAtPress = 0;
    QPixmap m_maximumTrackImage;
    QColor m_minimumTint{0, 122, 255};
    QColor m_thumbTint{Qt::white};
};

} // namespace kit
