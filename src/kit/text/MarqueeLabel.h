#pragma once

#include "kit/core/Clock.h"
#include "kit/text/Label.h"

namespace kit {

// A one-line label whose text scrolls when it is wider than the label, on kit::Clock: it pauses
// at the home position for kPause, scrolls to the end of the text, pauses, and scrolls back. The
// edges fade over fadeLength while the text scrolls. A text that fits is drawn like a plain label
// and never scrolls. The font never shrinks.
class MarqueeLabel : public Label {
    Q_OBJECT
public:
    static constexpr double kPause = 1.0;

    explicit MarqueeLabel(QWidget *parent = nullptr);
    MarqueeLabel(const QRectF &frame, double rate, double fadeLength, QWidget *parent = nullptr);

    // Points per second.
    double rate() const { return m_rate; }
    void setRate(double rate);
    double fadeLength() const { return m_fadeLength; }
    void setFadeLength(double length);

    void setText(const QString &text) override;
    // Back to the home position; the cycle starts again with its pause.
    void restartLabel();

    bool labelShouldScroll() const;
    bool isScrolling() const { return m_ticker.isActive(); }
    // How far the text is moved to the left now, in points.
    double scrollOffset() const;

    // The offset after elapsed seconds of a cycle, for a text that overflows by distance.
    static double offsetAt(double elapsed, double distance, double rate, double pause);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double textLength() const;
    double scrollDistance() const;
    void updateTicker();

    // The text on one line, bounded as it is measured: every tick draws it, and a huge text copied
    // and shaped whole at 30 frames a second would hold the UI thread.
    QString m_line;
    double m_rate = 30;
    double m_fadeLength = 0;
    double m_start = 0;
    TimerHandle m_ticker;
};

} // namespace kit
