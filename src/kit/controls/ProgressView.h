#pragma once

#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QPixmap>

namespace kit {

// A progress bar: the track across the bounds and, over it from the left, the progress share of
// the width. Takes no touches.
class ProgressView : public View {
    Q_OBJECT
public:
    explicit ProgressView(QWidget *parent = nullptr);
    explicit ProgressView(const QRectF &frame, QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to 0…1; animated, the bar moves there in 0.25 s on kit::Clock.
    void setProgress(double progress, bool animated = false);
    // The share the bar shows now (behind progress() while animating).
    double displayedProgress() const { return m_displayed; }

    void setProgressTintColor(const QColor &color);
    void setTrackTintColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    double m_displayed = 0;
    QColor m_progressTint{0, 122, 255};
    QColor m_trackTint{183, 183, 183};
    Tween m_tween;
};

} // namespace kit
