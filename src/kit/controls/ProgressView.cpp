/*
 * Paints a flat progress bar: the track fills the whole widget and the progress tint covers the
 * displayed fraction of its width from the left. setProgress stores the target at once, then moves
 * the displayed fraction either immediately or through a tween. Painting reads only the displayed
 * value.
 */
#include "kit/controls/ProgressView.h"

#include <QPainter>

#include <cmath>

namespace kit {

namespace {
constexpr double kAnimationDuration = 0.25;
}

ProgressView::ProgressView(QWidget *parent) : View(parent)
{
    setUserInteractionEnabled(false);
}

ProgressView::ProgressView(const QRectF &frame, QWidget *parent) : ProgressView(parent)
{
    setFrame(frame);
}

void ProgressView::setProgress(double progress, bool animated)
{
    // NaN would pass through std::clamp unchanged, so it becomes 0 first.
    progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    m_progress = progress;
    m_tween.cancel();
    if (!animated) {
        m_displayed = progress;
        update();
        return;
    }
    // Starting from the displayed value rather than the old target lets a new call interrupt a
    // running tween without a jump.
    const double from = m_displayed;
    m_tween = Tween::run(this, kAnimationDuration, AnimationCurve::EaseInOut, [this, from, progress](double t) {
        m_displayed = from + (progress - from) * t;
        update();
    });
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTint = color;
    update();
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTint = color;
    update();
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    const QRectF track(rect());
    const QRectF bar(track.x(), track.y(), track.width() * m_displayed, track.height());
    painter.fillRect(track, m_trackTint);
    if (bar.width() > 0)
        painter.fillRect(bar, m_progressTint);
}

} // namespace kit
