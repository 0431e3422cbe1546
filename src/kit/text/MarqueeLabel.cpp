/*
 * Scrolls a one-line copy of the label's text when it is wider than the label. The offset is
 * worked out from the time since m_start on the monotonic clock, so each paint reads where the
 * cycle is; a Clock ticker repaints 30 times a second only while the label scrolls and is visible.
 * Scrolling frames are drawn into an offscreen layer that a gradient masks at the edges.
 */
#include "kit/text/MarqueeLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace kit {

namespace {
constexpr double kFrameInterval = 1.0 / 30.0;
}

MarqueeLabel::MarqueeLabel(QWidget *parent) : Label(parent)
{
    m_start = Clock::instance().monotonic();
}

MarqueeLabel::MarqueeLabel(const QRectF &frame, double rate, double fadeLength, QWidget *parent)
    : MarqueeLabel(parent)
{
    setFrame(frame);
    setRate(rate);
    setFadeLength(fadeLength);
}

void MarqueeLabel::setRate(double rate)
{
    m_rate = std::max(0.0, rate);
    update();
}

void MarqueeLabel::setFadeLength(double length)
{
    m_fadeLength = std::max(0.0, length);
    update();
}

void MarqueeLabel::setText(const QString &text)
{
    // An unchanged text returns early, so the cycle is not restarted.
    if (text == this->text())
        return;
    // Newlines become spaces so the text draws on one line.
    m_line = boundedText(text);
    m_line.replace(u'\n', u' ');
    Label::setText(text);
    restartLabel();
}

void MarqueeLabel::restartLabel()
{
    m_start = Clock::instance().monotonic();
    updateTicker();
    update();
}

double MarqueeLabel::textLength() const
{
    return textWidth(m_line, font());
}

bool MarqueeLabel::labelShouldScroll() const
{
    return !text().isEmpty() && m_rate > 0 && textLength() > width();
}

// Example: a text of 300 in a width of 200 with fades of 10 scrolls 300 - 180 = 120.
double MarqueeLabel::scrollDistance() const
{
    // From the text's start at the left fade to its end at the right fade.
    return textLength() - (width() - 2 * m_fadeLength);
}

// A cycle lasts 2 × (pause + travel): pause at 0, scroll forward, pause at distance, scroll back.
// Example: distance 120, rate 30 and pause 1 give travel 4 and a cycle of 10 seconds; t = 3 gives
// 60, t = 5.5 gives 120 and t = 8 gives 60.
double MarqueeLabel::offsetAt(double elapsed, double distance, double rate, double pause)
{
    if (distance <= 0 || rate <= 0 || elapsed <= 0)
        return 0;
    const double travel = distance / rate;
    const double t = std::fmod(elapsed, 2 * (pause + travel));
    if (t <= pause)
        return 0;
    if (t <= pause + travel)
        return (t - pause) * rate;
    if (t <= 2 * pause + travel)
        return distance;
    return distance - (t - 2 * pause - travel) * rate;
}

double MarqueeLabel::scrollOffset() const
{
    if (!labelShouldScroll())
        return 0;
    return offsetAt(Clock::instance().monotonic() - m_start, scrollDistance(), m_rate, kPause);
}

void MarqueeLabel::updateTicker()
{
    // A ticker is made only when none runs, so repeated calls never stack tickers.
    const bool run = labelShouldScroll() && isVisible();
    if (run && !m_ticker.isActive())
        m_ticker = Clock::instance().every(this, kFrameInterval, [this] { update(); });
    else if (!run)
        m_ticker.cancel();
}

void MarqueeLabel::paintEvent(QPaintEvent *event)
{
    if (!labelShouldScroll()) {
        Label::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintBackground(painter);

    const qreal ratio = devicePixelRatioF();
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter textPainter(&layer);
        textPainter.setRenderHint(QPainter::TextAntialiasing);
        textPainter.setFont(font());
        const QFontMetricsF metrics(font());
        // Centres one line vertically.
        const double baseline = (height() - metrics.lineSpacing()) / 2 + metrics.ascent();
        // The text starts at the left fade and moves left by the offset.
        drawLine(textPainter, m_line, QPointF(m_fadeLength - scrollOffset(), baseline));
        if (m_fadeLength > 0) {
            const double w = width();
            // Capped at half the width so the gradient stops stay in order; width 200 and fade 20
            // give 0.1.
            const double f = std::min(m_fadeLength / w, 0.5);
            QLinearGradient mask(0, 0, w, 0);
            mask.setColorAt(0, Qt::transparent);
            mask.setColorAt(f, Qt::black);
            mask.setColorAt(1 - f, Qt::black);
            mask.setColorAt(1, Qt::transparent);
            // DestinationIn keeps the text only as far as the gradient is opaque, so it fades out
            // at both edges.
            textPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            textPainter.fillRect(QRectF(rect()), mask);
        }
    }
    painter.drawImage(QPointF(0, 0), layer);
}

void MarqueeLabel::resizeEvent(QResizeEvent *event)
{
    Label::resizeEvent(event);
    // Width and visibility decide whether the label scrolls, so resize, show and hide re-check the
    // ticker.
    updateTicker();
}

void MarqueeLabel::showEvent(QShowEvent *event)
{
    Label::showEvent(event);
    updateTicker();
}

void MarqueeLabel::hideEvent(QHideEvent *event)
{
    Label::hideEvent(event);
    updateTicker();
}

void MarqueeLabel::changeEvent(QEvent *event)
{
    Label::changeEvent(event);
    // A new font changes the text's width and so the distance; the cycle starts again.
    if (event->type() == QEvent::FontChange)
        restartLabel();
}

} // namespace kit
