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

void MarqueeLabel::setAnimationDelay(double seconds)
{
    m_delay = std::max(0.0, seconds);
}

void MarqueeLabel::setMarqueeType(Type type)
{
    m_type = type;
    restartLabel();
}

void MarqueeLabel::setContinuousGap(double gap)
{
    m_gap = std::max(0.0, gap);
}

void MarqueeLabel::setText(const QString &text)
{
    if (text == this->text())
        return;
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
    QString line = text();
    line.replace(u'\n', u' ');
    return textWidth(line, font());
}

bool MarqueeLabel::labelShouldScroll() const
{
    return !text().isEmpty() && m_rate > 0 && textLength() > width();
}

double MarqueeLabel::scrollDistance() const
{
    if (m_type == Type::Continuous)
        return textLength() + m_gap;
    // From the text's start at the left fade to its end at the right fade.
    return textLength() - (width() - 2 * m_fadeLength);
}

double MarqueeLabel::offsetAt(Type type, double elapsed, double distance, double rate, double delay)
{
    if (distance <= 0 || rate <= 0 || elapsed <= 0)
        return 0;
    const double travel = distance / rate;
    if (type == Type::Continuous) {
        const double t = std::fmod(elapsed, delay + travel);
        return t <= delay ? 0 : (t - delay) * rate;
    }
    const double t = std::fmod(elapsed, 2 * (delay + travel));
    if (t <= delay)
        return 0;
    if (t <= delay + travel)
        return (t - delay) * rate;
    if (t <= 2 * delay + travel)
        return distance;
    return distance - (t - 2 * delay - travel) * rate;
}

double MarqueeLabel::scrollOffset() const
{
    if (!labelShouldScroll())
        return 0;
    return offsetAt(m_type, Clock::instance().monotonic() - m_start, scrollDistance(), m_rate, m_delay);
}

void MarqueeLabel::updateTicker()
{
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
        QString line = text();
        line.replace(u'\n', u' ');
        const double baseline = (height() - metrics.lineSpacing()) / 2 + metrics.ascent();
        const double x = (m_type == Type::Continuous ? 0 : m_fadeLength) - scrollOffset();
        drawLine(textPainter, line, QPointF(x, baseline));
        if (m_type == Type::Continuous)
            drawLine(textPainter, line, QPointF(x + textLength() + m_gap, baseline));
        if (m_fadeLength > 0) {
            const double w = width();
            const double f = std::min(m_fadeLength / w, 0.5);
            QLinearGradient mask(0, 0, w, 0);
            mask.setColorAt(0, Qt::transparent);
            mask.setColorAt(f, Qt::black);
            mask.setColorAt(1 - f, Qt::black);
            mask.setColorAt(1, Qt::transparent);
            textPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            textPainter.fillRect(QRectF(rect()), mask);
        }
    }
    painter.drawImage(QPointF(0, 0), layer);
}

void MarqueeLabel::resizeEvent(QResizeEvent *event)
{
    Label::resizeEvent(event);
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
    if (event->type() == QEvent::FontChange)
        restartLabel();
}

} // namespace kit
