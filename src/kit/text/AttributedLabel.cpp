/*
 * Draws attributed text in a widget, split into one QTextLayout per paragraph, and turns taps on
 * its links into a signal, a callback and, by default, opening the URL. Setters that change
 * content or styling call invalidate(), which marks the paragraphs for rebuilding. layOut()
 * rebuilds them when needed and breaks lines again only when the width changes, caching the height
 * and the widest line. Painting, size queries and hit-testing all go through textOrigin() or
 * layOut(), so they share the same lines. A link fires only when press and release land on the
 * same link.
 */
#include "kit/text/AttributedLabel.h"

#include "kit/core/Context.h"
#include "kit/view/Fonts.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace kit {

namespace {
// What opens a tapped link in the current context (the app hands links to the system browser).
struct LinkOpener {
    // Empty until set, and then activate() opens nothing.
    std::function<void(const QUrl &)> open;
};

// One opener per context, so setting it affects every label of the current context, not only the
// label it is called on.
std::function<void(const QUrl &)> &linkOpener()
{
    return Context::current().service<LinkOpener>().open;
}
} // namespace

AttributedLabel::AttributedLabel(QWidget *parent) : View(parent)
{
    setFont(systemFont(17));
    // Tracking delivers moves with no button held, which mouseMoveEvent uses to switch the cursor
    // over links.
    setMouseTracking(true);
}

AttributedLabel::AttributedLabel(const QRectF &frame, QWidget *parent) : AttributedLabel(parent)
{
    setFrame(frame);
}

void AttributedLabel::setLinkOpener(std::function<void(const QUrl &)> opener)
{
    linkOpener() = std::move(opener);
}

void AttributedLabel::setText(const QString &text)
{
    m_text = AttributedString(text);
    // Plain text takes its alignment from setTextAlignment() and ignores the string's line and
    // paragraph spacing. Attributed text keeps its own.
    m_plain = true;
    invalidate();
}

void AttributedLabel::setAttributedText(const AttributedString &text)
{
    m_text = text;
    m_plain = false;
    invalidate();
}

void AttributedLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    invalidate();
}

void AttributedLabel::setTextAlignment(Qt::Alignment alignment)
{
    // Only the horizontal bits are kept; vertical placement is left to textOrigin().
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void AttributedLabel::setNumberOfLines(int lines)
{
    // Negative counts become 0, meaning no limit. Only painting reads this value, so the layout
    // stays valid and a repaint is enough.
    m_numberOfLines = std::max(0, lines);
    update();
}

void AttributedLabel::setLinkColor(const QColor &color)
{
    m_linkColor = color;
    invalidate();
}

void AttributedLabel::setLinksUnderlined(bool underlined)
{
    m_underlineLinks = underlined;
    invalidate();
}

void AttributedLabel::invalidate()
{
    m_dirty = true;
    // After a change the pressed index may point at a different link, so a press in progress is
    // dropped.
    m_pressedLink = -1;
    updateSizeHint();
    update();
}

namespace {

// Where a rich-text document would break the text into blocks.
bool endsParagraph(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

} // namespace

void AttributedLabel::buildParagraphs() const
{
    // Works on a copy, so the plain-text alignment is applied without touching m_text.
    AttributedString text = m_text;
    if (m_plain) {
        ParagraphStyle style = text.paragraphStyle();
        style.alignment = m_alignment;
        text.setParagraphStyle(style);
    }
    const QString laidOut = text.laidOutText();
    // Ranges are offsets into the whole laid-out text; each is cut down to the part inside the
    // paragraph built below.
    const QList<QTextLayout::FormatRange> ranges = text.formatRanges(m_textColor, m_linkColor, m_underlineLinks);
    const ParagraphStyle style = text.paragraphStyle();
    m_paragraphs.clear();
    int start = 0;
    // i runs one past the end, so the text after the last separator forms a final paragraph. Empty
    // text still yields one empty paragraph, and a trailing separator yields an empty last one.
    for (int i = 0; i <= laidOut.size(); ++i) {
        if (i < laidOut.size() && !endsParagraph(laidOut.at(i)))
            continue;
        Paragraph paragraph;
        paragraph.start = start;
        // The separator itself is left out: for "ab", newline, "cd", the first paragraph is mid(0,
        // 2) and the next starts at 3.
        paragraph.layout = std::make_unique<QTextLayout>(laidOut.mid(start, i - start), font());
        // Laid out as a document lays out its blocks: the direction from the paragraph's own
        // text, the alignment mirrored for a right-to-left one.
        const Qt::LayoutDirection direction = paragraph.layout->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        QTextOption option;
        // CharWrap breaks anywhere. Every other mode wraps at word boundaries, falling back to a
        // break inside a word that does not fit.
        option.setWrapMode(style.lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(80);
        option.setTextDirection(direction);
        option.setAlignment(QStyle::visualAlignment(direction, style.alignment));
        paragraph.layout->setTextOption(option);
        QList<QTextLayout::FormatRange> own;
        for (const QTextLayout::FormatRange &range : ranges) {
            const int from = std::max(range.start, start);
            const int to = std::min(range.start + range.length, i);
            if (from >= to)
                continue;
            // A range spanning paragraphs is split. With start 3 and i 8, a range at 1 of length 5
            // becomes offset 0, length 3 here.
            own.append({from - start, to - from, range.format});
        }
        paragraph.layout->setFormats(own);
        // Kept after the layout, so that drawing uses the glyphs the layout shaped.
        paragraph.layout->setCacheEnabled(true);
        m_paragraphs.push_back(std::move(paragraph));
        // Steps over the separator character.
        start = i + 1;
    }
    // The new layouts have no lines yet, so layOut() must break them whatever the width.
    m_laidOutWidth = -1;
    m_dirty = false;
}

void AttributedLabel::layOut(double width) const
{
    if (m_dirty)
        buildParagraphs();
    // Widths below 1 are laid out as 1, so a zero-width label still gets lines and a height.
    width = std::max(1.0, width);
    // Same width as last time: the lines, m_laidOutHeight and m_idealWidth still hold.
    if (m_laidOutWidth == width)
        return;
    const ParagraphStyle style = m_text.paragraphStyle();
    const double lineSpacing = m_plain ? 0 : style.lineSpacing;
    const double paragraphSpacing = m_plain ? 0 : style.paragraphSpacing;
    double y = 0;
    m_idealWidth = 0;
    for (std::size_t p = 0; p < m_paragraphs.size(); ++p) {
        QTextLayout &layout = *m_paragraphs[p].layout;
        // Paragraph spacing goes between paragraphs, not before the first.
        if (p > 0)
            y += paragraphSpacing;
        layout.setPosition(QPointF(0, y));
        double lineY = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height() + std::max(0.0, lineSpacing);
            // Uses the natural width, not the wrap width, so sizeThatFits() can shrink to the
            // widest line.
            m_idealWidth = std::max(m_idealWidth, line.naturalTextWidth());
        }
        layout.endLayout();
        y += lineY;
    }
    m_laidOutHeight = y;
    m_laidOutWidth = width;
}

QPointF AttributedLabel::textOrigin() const
{
    // Centred vertically, as the platform's label.
    layOut(width());
    // Text taller than the view starts at the top rather than above it. Height 100 with text 60
    // gives y 20.
    return {0, std::max(0.0, (height() - m_laidOutHeight) / 2)};
}

double AttributedLabel::heightForWidth(double width) const
{
    // Empty text measures 0 without laying anything out.
    if (m_text.text().isEmpty())
        return 0;
    layOut(width);
    // Rounded up so the fractional part of the last line still fits.
    return std::ceil(m_laidOutHeight);
}

QSizeF AttributedLabel::sizeThatFits(const QSizeF &size) const
{
    if (m_text.text().isEmpty())
        return {0, 0};
    // A width of 0 or less means unbounded. Laid out 1e7 wide, lines in practice break only at
    // paragraph ends, and the width returned is the widest line.
    layOut(size.width() > 0 ? size.width() : 1e7);
    return {std::ceil(m_idealWidth), std::ceil(m_laidOutHeight)};
}

void AttributedLabel::sizeToFitHeight()
{
    const QRectF current = frame();
    setFrame(QRectF(current.x(), current.y(), current.width(), heightForWidth(current.width())));
}

QSize AttributedLabel::sizeHint() const
{
    // Keeps the current width and asks only for the height that width needs.
    return QSize(width(), int(heightForWidth(width())));
}

QList<QRectF> AttributedLabel::linkRects(int index) const
{
    QList<QRectF> rects;
    if (index < 0 || index >= m_text.links().size())
        return rects;
    const AttributedString::Link &link = m_text.links()[index];
    const QPointF origin = textOrigin();
    const int start = link.location;
    const int end = link.location + link.length;
    for (const Paragraph &paragraph : m_paragraphs) {
        const QTextLayout &layout = *paragraph.layout;
        // Lines sit relative to their paragraph's layout, which layOut() placed at its y. Adding
        // textOrigin() gives widget coordinates, as painting uses.
        const QPointF paragraphOrigin = layout.position() + origin;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // paragraph.start turns the line's paragraph offsets into the whole-text offsets the
            // link is compared with.
            const int lineStart = paragraph.start + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from >= to)
                continue;
            const double x1 = line.cursorToX(from - paragraph.start);
            const double x2 = line.cursorToX(to - paragraph.start);
            // min and abs cover right-to-left lines, where x2 can lie left of x1. A link running
            // over two lines gives two rects.
            rects << QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()).translated(paragraphOrigin);
        }
    }
    return rects;
}

int AttributedLabel::linkIndexAt(const QPointF &point) const
{
    // Later links lie on top of earlier ones where they overlap.
    for (int i = int(m_text.links().size()) - 1; i >= 0; --i) {
        const QList<QRectF> rects = linkRects(i);
        for (const QRectF &rect : rects)
            if (rect.contains(point))
                return i;
    }
    return -1;
}

void AttributedLabel::activate(int index)
{
    // value() gives a default Link for an index out of range.
    const AttributedString::Link link = m_text.links().value(index);
    // A slot on linkTapped may delete the label; the QPointer keeps the callbacks and the opener
    // from running afterwards.
    QPointer<AttributedLabel> self(this);
    Q_EMIT linkTapped(link.url, link.value);
    if (self && m_didSelect)
        m_didSelect(this, link);
    // Without m_shouldFollow the link is followed; with it, the callback decides per URL.
    const bool follow = self && (m_shouldFollow ? m_shouldFollow(this, link.url) : true);
    if (follow && linkOpener())
        linkOpener()(link.url);
}

void AttributedLabel::mousePressEvent(QMouseEvent *event)
{
    // Only left presses on a link are kept. Others are ignored, so they reach the parent widget.
    m_pressedLink = event->button() == Qt::LeftButton ? linkIndexAt(event->position()) : -1;
    if (m_pressedLink < 0)
        event->ignore();
}

void AttributedLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        setCursor(linkIndexAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves are passed on either way, so a parent also sees drags.
    event->ignore();
}

void AttributedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedLink;
    m_pressedLink = -1;
    // Ignoring a release with no pressed link lets the parent see the releases of presses it took.
    if (pressed < 0 || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A release off the pressed link, or on another link, cancels the tap.
    if (linkIndexAt(event->position()) == pressed)
        activate(pressed);
}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF origin = textOrigin();
    painter.translate(origin);
    double clipHeight = height() - origin.y();
    if (m_numberOfLines > 0) {
        // Stop after the last allowed line.
        int lines = 0;
        // The count runs across paragraphs. With a limit of 3 and paragraphs of 2 and 4 lines, the
        // clip ends under the first line of the second paragraph. The == test matches only once.
        for (const Paragraph &paragraph : m_paragraphs) {
            const QTextLayout &layout = *paragraph.layout;
            for (int i = 0; i < layout.lineCount(); ++i) {
                if (++lines == m_numberOfLines)
                    clipHeight = std::min(clipHeight, layout.position().y() + layout.lineAt(i).rect().bottom());
            }
        }
    }
    const QRectF clip(0, 0, width(), clipHeight);
    painter.setClipRect(clip);
    painter.setPen(m_textColor);
    for (const Paragraph &paragraph : m_paragraphs) {
        // Paragraphs are in y order, so drawing stops at the first one starting below the clip.
        if (paragraph.layout->position().y() >= clip.bottom())
            break;
        // layOut() already placed each layout, and the painter already sits at textOrigin().
        paragraph.layout->draw(&painter, QPointF(), {}, clip);
    }
}

void AttributedLabel::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // The layouts were shaped with the old font, so they must be rebuilt.
    if (event->type() == QEvent::FontChange)
        invalidate();
}

void AttributedLabel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // The next paint's textOrigin() lays out for the new width, so only a repaint is needed here.
    update();
}

} // namespace kit
