/*
 * Draws a spinner whose phase moves forward on a Clock timer while it animates. The colour and
 * size follow the style unless the colour is set directly, and stopping hides the view when
 * hidesWhenStopped is on.
 */
#include "kit/controls/ActivityIndicator.h"

#include "kit/view/SpinnerPainter.h"

#include <QPainter>

namespace kit {

namespace {
QColor colorForStyle(ActivityIndicator::Style style)
{
    return style == ActivityIndicator::Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent)
    : View(parent), m_style(style), m_color(colorForStyle(style))
{
    // The indicator takes no touches, takes its style's size, and starts hidden until
    // startAnimating.
    setUserInteractionEnabled(false);
    resize(sizeForStyle(style).toSize());
    hide();
}

QSizeF ActivityIndicator::sizeForStyle(Style style)
{
    return style == Style::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}

void ActivityIndicator::sizeToFit()
{
    setFrame(QRectF(frame().topLeft(), sizeForStyle(m_style)));
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    m_color = colorForStyle(style);
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the flag is only stored; it takes effect at the next stop.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicator::startAnimating()
{
    // A second start is ignored, so only one ticker runs.
    if (m_animating)
        return;
    m_animating = true;
    show();
    // Each tick adds one step's length in seconds to the phase and asks for a redraw; the phase is
    // never wrapped here.
    m_ticker = Clock::instance().every(this, 1.0 / kSpinnerStepsPerSecond, [this] {
        m_phase += 1.0 / kSpinnerStepsPerSecond;
        setNeedsDisplay();
    });
}

void ActivityIndicator::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    // Cancelling the ticker freezes the phase, and a later start goes on from it.
    m_ticker.cancel();
    if (m_hidesWhenStopped)
        hide();
    setNeedsDisplay();
}

void ActivityIndicator::drawContent(QPainter &painter)
{
    paintBackground(painter);
    // The spinner is centred with a radius of half the smaller side, for example 10 in a 20 × 20
    // view.
    const double radius = std::min(width(), height()) / 2.0;
    paintSpinner(painter, QRectF(rect()).center(), radius, m_color, m_phase);
}

} // namespace kit
