#pragma once

#include "kit/core/Clock.h"
#include "kit/text/Label.h"

namespace kit {

// A one-line label whose text scrolls when it is wider than the label, on kit::Clock. LeftRight
// scrolls to the end of the text, pauses, scrolls back and pauses again; Continuous scrolls the
// text away to the left with a copy following it. Each cycle starts with a pause of
// animationDelay at the home position. The edges fade over fadeLength while the text scrolls.
// A text that fits is drawn like a plain label and never scrolls. The font never shrinks.
class MarqueeLabel : public Label {
    Q_OBJECT
public:
    enum class Type { LeftRight, Continuous };

    explicit MarqueeLabel(QWidget *parent = nullptr);
    MarqueeLabel(const QRectF &frame, double rate, double fadeLength, QWidget *parent = nullptr);

    // Points per second.
    double rate() const { return m_rate; }
    void setRate(double rate);
    double fadeLength() const { return m_fadeLength; }
    void setFadeLength(double length);
    double animationDelay() const { return m_delay; }
    void setAnimationDelay(double seconds);
    Type marqueeType() const { return m_type; }
    void setMarqueeType(Type type);
    // The gap between the text and its copy in Continuous scrolling.
    double continuousGap() const { return m_gap; }
    void setContinuousGap(double gap);

    void setText(const QString &text) override;
    // Back to the home position; the cycle starts again with its pause.
    void restartLabel();

    bool labelShouldScroll() const;
    bool isScrolling() const { return m_ticker.isActive(); }
    // How far the text is moved to the left now, in points.
    double scrollOffset() const;

    // The offset after elapsed seconds of a cycle, for a text that overflows by distance (LeftRight)
    // or runs a loop of distance (Continuous).
    static double offsetAt(Type type, double elapsed, double distance, double rate, double delay);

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

    double m_rate = 30;
    double m_fadeLength = 0;
    double m_delay = 1.0;
    double m_gap = 40;
    Type m_type = Type::LeftRight;
    double m_start = 0;
    TimerHandle m_ticker;
};

} // namespace kit
