#include "kit/text/Label.h"

#include "kit/view/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kit {

namespace {
constexpr double kMinimumFontSize = 6;

QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    return line;
}
} // namespace

Label::Label(QWidget *parent) : View(parent)
{
    setFont(systemFont(17));
    setUserInteractionEnabled(false);
}

Label::Label(const QRectF &frame, QWidget *parent) : Label(parent)
{
    setFrame(frame);
}

void Label::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    updateGeometry();
    update();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    update();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    update();
}

void Label::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void Label::setShadowOffset(const QPointF &offset)
{
    m_shadowOffset = offset;
    update();
}

bool Label::fits(const QFont &f) const
{
    const QSizeF bounds = frame().size();
    if (m_numberOfLines == 1)
        return textWidth(oneLine(m_text), f) <= bounds.width();
    const QSizeF needed = textSize(m_text, f, bounds.width());
    if (needed.height() > bounds.height())
        return false;
    return m_numberOfLines == 0 || needed.height() <= m_numberOfLines * lineHeight(f) + 0.5;
}

QFont Label::effectiveFont() const
{
    const QFont base = font();
    if (!m_adjustsFontSize || m_text.isEmpty() || fits(base))
        return base;
    const double size = fontSize(base);
    const double smallest = m_minimumScaleFactor > 0 ? std::max(1.0, std::ceil(size * m_minimumScaleFactor))
                                                     : std::min(size, kMinimumFontSize);
    for (double candidate = size - 1; candidate >= smallest; candidate -= 1) {
        const QFont f = fontWithSize(base, candidate);
        if (fits(f))
            return f;
    }
    return fontWithSize(base, smallest);
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    const QFont f = font();
    if (m_text.isEmpty())
        return {0, 0};
    if (m_numberOfLines == 1)
        return {std::ceil(textWidth(oneLine(m_text), f)), std::ceil(lineHeight(f))};
    const double width = size.width() > 0 ? size.width() : kUnlimited;
    QSizeF needed = textSize(m_text, f, width);
    if (m_numberOfLines > 0)
        needed.setHeight(std::min(needed.height(), m_numberOfLines * lineHeight(f)));
    return {std::ceil(needed.width()), std::ceil(needed.height())};
}

void Label::sizeToFit()
{
    const QRectF current = frame();
    const QSizeF fitted = sizeThatFits(QSizeF(m_numberOfLines == 1 ? 0 : current.width(), 0));
    setFrame(QRectF(current.topLeft(), fitted));
}

QSize Label::sizeHint() const
{
    return sizeThatFits(QSizeF(width(), 0)).toSize();
}

QStringList Label::layoutLines(const QFont &f, double width, double height) const
{
    if (m_text.isEmpty())
        return {};
    const QFontMetricsF metrics(f);
    if (m_numberOfLines == 1)
        return {elidedText(oneLine(m_text), f, width, m_lineBreakMode)};

    const double lineSpacing = metrics.lineSpacing();
    int maxLines = std::max(1, int(std::floor((height + 0.5) / lineSpacing)));
    if (m_numberOfLines > 0)
        maxLines = std::min(maxLines, m_numberOfLines);

    QString laidOut = boundedText(m_text);
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, f);
    QTextOption option;
    option.setWrapMode(m_lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool truncated = false;
    int lastStart = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            truncated = true;
            break;
        }
        lastStart = line.textStart();
        lines << laidOut.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (QString &line : lines) {
        while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
            line.chop(1);
    }
    const bool truncating = m_lineBreakMode == LineBreakMode::TruncatingHead
                            || m_lineBreakMode == LineBreakMode::TruncatingTail
                            || m_lineBreakMode == LineBreakMode::TruncatingMiddle;
    if (truncated && truncating && !lines.isEmpty()) {
        // Only the last visible line is cut; it takes the rest of the text, ending in an ellipsis.
        QString rest = laidOut.mid(lastStart);
        rest.replace(QChar::LineSeparator, u' ');
        lines.back() = elidedText(rest, f, width, LineBreakMode::TruncatingTail);
    }
    return lines;
}

QStringList Label::visibleLines() const
{
    return layoutLines(effectiveFont(), width(), height());
}

void Label::drawLine(QPainter &painter, const QString &line, const QPointF &baseline) const
{
    QColor color = m_textColor;
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45f);
    if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0) {
        painter.setPen(m_shadowColor);
        painter.drawText(baseline + m_shadowOffset, line);
    }
    painter.setPen(color);
    painter.drawText(baseline, line);
}

void Label::drawText(QPainter &painter, const QRectF &rect, const QFont &f) const
{
    const QStringList lines = layoutLines(f, rect.width(), rect.height());
    if (lines.isEmpty())
        return;
    painter.setFont(f);
    const QFontMetricsF metrics(f);
    const double lineSpacing = metrics.lineSpacing();
    const double blockHeight = lines.size() * lineSpacing;
    double y = rect.top() + (rect.height() - blockHeight) / 2;
    for (const QString &line : lines) {
        const double lineWidth = metrics.horizontalAdvance(line);
        double x = rect.left();
        if (m_alignment & Qt::AlignHCenter)
            x += (rect.width() - lineWidth) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += rect.width() - lineWidth;
        drawLine(painter, line, QPointF(x, y + metrics.ascent()));
        y += lineSpacing;
    }
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    drawText(painter, QRectF(rect()), effectiveFont());
}

void Label::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}

} // namespace kit
