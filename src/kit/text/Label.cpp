/*
 * Draws a text in the label's font, shrinking the font step by step when asked to so the text fits
 * the frame. laidOut builds a LaidOutText for a font, size and line limit and caches it in
 * m_laidOut. keptLayout reuses the previous layout when only the height or line limit changed.
 * drawText centres the lines vertically and draws each one either from its own shaped line or from
 * a line of the shared QTextLayout. Text, line-break mode and font changes call invalidateLayout,
 * while colour, shadow and alignment setters only repaint.
 */
#include "kit/text/Label.h"

#include "kit/view/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kit {

namespace {
// Used as the floor only when minimumScaleFactor is 0, and never above the font's own size: a
// 17-point font then tries 16 down to 6.
constexpr double kMinimumFontSize = 6;

// One-line measuring and drawing see newlines as spaces, so the whole text stays on a single line.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    return line;
}

// Wrapped in a width it fits, the text is the line one line would be: no forced break, and no
// trailing spaces, which a wrapped line leaves out of its width.
bool laysOutAsOneLine(const QString &text)
{
    // "ab" passes, while "ab " and "a\nb" do not; an empty text passes.
    return !text.contains(u'\n') && (text.isEmpty() || !text.back().isSpace());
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
    // Equal text returns early, with no relayout and no repaint.
    if (m_text == text)
        return;
    m_text = text;
    invalidateLayout();
    updateSizeHint();
    setNeedsDisplay();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped because drawText always centres the block vertically.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // The layout stays: laidOut() keeps it when it still holds.
    m_numberOfLines = std::max(0, lines);
    updateSizeHint();
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    invalidateLayout();
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    // No relayout is needed: effectiveFont is chosen at paint time, and laidOut is keyed on the
    // font it is given.
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    setNeedsDisplay();
}

void Label::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(const QPointF &offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

bool Label::fits(const QFont &f) const
{
    const QSizeF bounds = frame().size();
    // One line needs only the width. Otherwise the wrapped height must fit the frame and, with a
    // limit, also the limit's lines, with half a point of slack for rounding; 2 lines of 20.3
    // allow up to 41.1.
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
    // A factor of 0.5 on 17 points gives a floor of ceil(8.5) = 9, so the loop tries 16 down to 9.
    const double smallest = m_minimumScaleFactor > 0 ? std::max(1.0, std::ceil(size * m_minimumScaleFactor))
                                                     : std::min(size, kMinimumFontSize);
    for (double candidate = size - 1; candidate >= smallest; candidate -= 1) {
        const QFont f = fontWithSize(base, candidate);
        if (fits(f))
            return f;
    }
    // When no size fits, the smallest is used anyway, and the text may still overflow.
    return fontWithSize(base, smallest);
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    // Measures in the set font, not in the shrunk one effectiveFont would pick.
    const QFont f = font();
    if (m_text.isEmpty())
        return {0, 0};
    if (m_numberOfLines == 1)
        return {std::ceil(textWidth(oneLine(m_text), f)), std::ceil(lineHeight(f))};
    // A width of zero or less means wrapping without limit. A line limit then caps the height: 3
    // lines of 20 give at most 60.
    const double width = size.width() > 0 ? size.width() : kUnlimited;
    QSizeF needed = textSize(m_text, f, width);
    if (m_numberOfLines > 0)
        needed.setHeight(std::min(needed.height(), m_numberOfLines * lineHeight(f)));
    return {std::ceil(needed.width()), std::ceil(needed.height())};
}

void Label::sizeToFit()
{
    const QRectF current = frame();
    // A one-line label ignores the width anyway. Otherwise the current width is passed as the wrap
    // width, and the fitted size replaces both width and height.
    const QSizeF fitted = sizeThatFits(QSizeF(m_numberOfLines == 1 ? 0 : current.width(), 0));
    setFrame(QRectF(current.topLeft(), fitted));
}

QSize Label::sizeHint() const
{
    return sizeThatFits(QSizeF(width(), 0)).toSize();
}

// Shared through shared_ptr, so a cached result can be handed out and copied into a kept one while
// the QTextLayout stays shared.
struct Label::LaidOutText {
    struct Line {
        QString text;
        // Drawn from the layout of the whole text; without one, from its own shaped line.
        int layoutLine = -1;
        std::shared_ptr<const ShapedLine> shaped;
        double width = 0;
        // With its trailing spaces, as one line measures it.
        double advance = 0;
    };
    QFont font;
    // The font's metrics the lines are placed by, measured with the layout.
    double lineSpacing = 0;
    double ascent = 0;
    QSizeF size;
    // The label's line limit when the layout was made; laidOut compares it on each call.
    int numberOfLines = 1;
    // Some of the text did not fit the lines.
    bool truncated = false;
    // Null for a layout made as one line, which only holds shaped lines.
    std::shared_ptr<const QTextLayout> layout;
    QList<Line> lines;
};

namespace {
int maxLinesFor(double height, double lineSpacing, int numberOfLines)
{
    // Height 60 with spacing 20.3 gives floor(60.5 / 20.3) = 2 lines; a limit of 1 lowers this to
    // 1, and a height of 0 still allows 1.
    int lines = std::max(1, int(std::floor((height + 0.5) / lineSpacing)));
    return numberOfLines > 0 ? std::min(lines, numberOfLines) : lines;
}
} // namespace

std::shared_ptr<const Label::LaidOutText> Label::keptLayout(const QFont &f, double width, double height) const
{
    const LaidOutText *old = m_laidOut.get();
    // Only an untruncated multi-line layout in the same font and width can be reused; anything
    // else is laid out again.
    if (!old || !old->layout || old->truncated || old->font != f || old->size.width() != width)
        return nullptr;
    auto kept = std::make_shared<LaidOutText>(*old);
    kept->size = QSizeF(width, height);
    kept->numberOfLines = m_numberOfLines;
    if (m_numberOfLines == 1) {
        // As one line lays it out: the whole text, measured with its trailing spaces, uncut.
        if (old->lines.size() != 1 || !laysOutAsOneLine(m_text) || old->lines.front().advance > width)
            return nullptr;
        kept->lines.front().text = boundedText(m_text);
        kept->lines.front().width = old->lines.front().advance;
        return kept;
    }
    // A kept one-line layout has had its line text rewritten, so it is not taken back for several
    // lines. Having more lines than now fit would need truncation, so that also forces a new
    // layout.
    if (old->numberOfLines == 1
        || old->lines.size() > maxLinesFor(height, old->lineSpacing, m_numberOfLines))
        return nullptr;
    return kept;
}

std::shared_ptr<const Label::LaidOutText> Label::laidOut(const QFont &f, double width, double height) const
{
    const QSizeF size(width, height);
    // Exact hit: same size, font and line limit.
    if (m_laidOut && m_laidOut->size == size && m_laidOut->font == f && m_laidOut->numberOfLines == m_numberOfLines)
        return m_laidOut;
    if (auto kept = keptLayout(f, width, height))
        return m_laidOut = std::move(kept);
    auto result = std::make_shared<LaidOutText>();
    result->font = f;
    const QFontMetricsF metrics(f);
    result->lineSpacing = metrics.lineSpacing();
    result->ascent = metrics.ascent();
    result->size = size;
    result->numberOfLines = m_numberOfLines;
    // Cached before it is filled, so an empty text leaves a layout with no lines, which drawText
    // skips.
    m_laidOut = result;
    if (m_text.isEmpty())
        return result;

    auto shapedEntry = [&](std::shared_ptr<const ShapedLine> line) {
        LaidOutText::Line entry;
        entry.text = line->text();
        entry.width = line->width();
        entry.shaped = std::move(line);
        return entry;
    };
    const bool truncating = m_lineBreakMode == LineBreakMode::TruncatingHead
                            || m_lineBreakMode == LineBreakMode::TruncatingTail
                            || m_lineBreakMode == LineBreakMode::TruncatingMiddle;
    if (m_numberOfLines == 1) {
        // Measured first: a text that fits (most do) is shaped once, and not again to elide it.
        const QString whole = boundedText(oneLine(m_text));
        std::shared_ptr<const ShapedLine> line = shapedLine(whole, f);
        if (truncating && line->width() > width) {
            const QString elided = elidedText(whole, f, width, m_lineBreakMode);
            // Elision can return the text unchanged, and then the first shaped line is kept and
            // the result is not truncated.
            result->truncated = elided != whole;
            if (result->truncated)
                line = shapedLine(elided, f);
        }
        result->lines << shapedEntry(std::move(line));
        return result;
    }

    const int maxLines = maxLinesFor(height, result->lineSpacing, m_numberOfLines);

    QString laidOutText = boundedText(m_text);
    // QTextLayout breaks a line at a line separator, so forced breaks stay in one layout without
    // changing the text length.
    laidOutText.replace(u'\n', QChar::LineSeparator);
    auto owned = std::make_shared<QTextLayout>(laidOutText, f);
    result->layout = owned;
    QTextLayout &layout = *owned;
    QTextOption option;
    option.setWrapMode(m_lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each line from its left end, left to right, as a line drawn on its own would be.
    option.setTextDirection(Qt::LeftToRight);
    // AlignAbsolute keeps the left edge as the left whatever the text direction; drawText applies
    // the label's own alignment from each line's width.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    // Keeps the layout's shaping for drawing, which happens later from the cached result.
    layout.setCacheEnabled(true);
    bool truncated = false;
    int lastStart = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The line after the last allowed one is created only when text remains, so reaching it
        // marks the layout truncated.
        if (result->lines.size() == maxLines) {
            truncated = true;
            break;
        }
        // Positions are not used: the drawing code subtracts each line's own position and places
        // it at its own baseline.
        line.setPosition(QPointF(0, 0));
        lastStart = line.textStart();
        LaidOutText::Line entry;
        entry.text = laidOutText.mid(line.textStart(), line.textLength());
        // The stored text drops trailing spaces and separators, matching naturalTextWidth; advance
        // keeps the spaces for the one-line check.
        while (!entry.text.isEmpty() && (entry.text.back().isSpace() || entry.text.back() == QChar::LineSeparator))
            entry.text.chop(1);
        entry.layoutLine = line.lineNumber();
        entry.width = line.naturalTextWidth();
        entry.advance = line.horizontalAdvance();
        result->lines << entry;
    }
    layout.endLayout();
    result->truncated = truncated;
    if (truncated && truncating && !result->lines.isEmpty()) {
        // Only the last visible line is cut; it takes the rest of the text, ending in an ellipsis.
        QString rest = laidOutText.mid(lastStart);
        rest.replace(QChar::LineSeparator, u' ');
        result->lines.back() = shapedEntry(shapedLine(elidedText(rest, f, width, LineBreakMode::TruncatingTail), f));
    }
    return result;
}

QStringList Label::layoutLines(const QFont &f, double width, double height) const
{
    QStringList lines;
    // The texts of the laid-out lines, with trailing spaces already chopped, or the ellipsis line
    // when truncated.
    for (const LaidOutText::Line &line : laidOut(f, width, height)->lines)
        lines << line.text;
    return lines;
}

QStringList Label::visibleLines() const
{
    // Laid out in the font that painting would use, at the label's current size.
    return layoutLines(effectiveFont(), width(), height());
}

bool Label::fitsOnOneLine(const QSizeF &size) const
{
    const QFont f = font();
    if (m_text.isEmpty())
        return true;
    // A test's own measurer decides widths; a forced line break, trailing spaces (a wrapped line
    // does not count them) or a shrinking font lay out otherwise than one line measures.
    if (m_numberOfLines == 1 || m_adjustsFontSize || !laysOutAsOneLine(m_text) || !measuresWithFontMetrics())
        return textWidth(m_text, f) <= size.width();
    const std::shared_ptr<const LaidOutText> laid = laidOut(f, size.width(), size.height());
    // The layout is the one drawing reuses, so the check also fills the cache.
    return laid->lines.size() == 1 && !laid->truncated && laid->lines.front().advance <= size.width();
}

void Label::drawLine(QPainter &painter, const QString &line, const QPointF &baseline) const
{
    const std::shared_ptr<const ShapedLine> shaped = shapedLine(line, painter.font());
    QColor color = m_textColor;
    // A disabled label draws at 45% of its colour's alpha.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45f);
    // The shadow is drawn first, so the text lies over it.
    if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0) {
        painter.setPen(m_shadowColor);
        shaped->draw(painter, baseline + m_shadowOffset);
    }
    painter.setPen(color);
    shaped->draw(painter, baseline);
}

void Label::drawText(QPainter &painter, const QRectF &rect, const QFont &f) const
{
    const std::shared_ptr<const LaidOutText> laid = laidOut(f, rect.width(), rect.height());
    const LaidOutText &text = *laid;
    if (text.lines.isEmpty())
        return;
    // The lines draw in the fonts they were shaped in: the painter's font is not asked for.
    const double lineSpacing = text.lineSpacing;
    const double blockHeight = text.lines.size() * lineSpacing;
    // The block is centred: 2 lines of spacing 20 in a height of 50 start at y = 5, and a block
    // taller than the rect starts above its top.
    double y = rect.top() + (rect.height() - blockHeight) / 2;
    QColor color = m_textColor;
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45f);
    const bool shadow = m_shadowColor.isValid() && m_shadowColor.alpha() > 0;
    for (const LaidOutText::Line &line : text.lines) {
        double x = rect.left();
        if (m_alignment & Qt::AlignHCenter)
            x += (rect.width() - line.width) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += rect.width() - line.width;
        const QPointF baseline(x, y + text.ascent);
        auto draw = [&](const QPointF &at) {
            if (line.shaped) {
                line.shaped->draw(painter, at);
            } else {
                // QTextLine::draw adds the line's own position and draws from its top, so the
                // line's x, y and ascent are subtracted to put its baseline at the point given.
                const QTextLine laid = text.layout->lineAt(line.layoutLine);
                laid.draw(&painter, QPointF(at.x() - laid.x(), at.y() - laid.ascent() - laid.y()));
            }
        };
        if (shadow) {
            painter.setPen(m_shadowColor);
            draw(baseline + m_shadowOffset);
        }
        painter.setPen(color);
        draw(baseline);
        y += lineSpacing;
    }
}

void Label::drawContent(QPainter &painter)
{
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // No clip of its own: a widget's painting is clipped to it already, and glyphs drawn under
    // an extra clip are blended a good deal slower.
    drawText(painter, QRectF(rect()), effectiveFont());
}

void Label::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // The cached layout is keyed on the font, but the size hint and the measured text also depend
    // on it, so all three are renewed.
    if (event->type() == QEvent::FontChange) {
        invalidateLayout();
        updateSizeHint();
        setNeedsDisplay();
    }
}

} // namespace kit
