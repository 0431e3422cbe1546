#include "kit/text/AttributedLabel.h"

#include "kit/core/Context.h"
#include "kit/view/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace kit {

namespace {
// What opens a tapped link in the current context (the app hands links to the system browser).
struct LinkOpener {
    std::function<void(const QUrl &)> open;
};

std::function<void(const QUrl &)> &linkOpener()
{
    return Context::current().service<LinkOpener>().open;
}
} // namespace

AttributedLabel::AttributedLabel(QWidget *parent) : View(parent)
{
    setFont(systemFont(17));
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
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void AttributedLabel::setNumberOfLines(int lines)
{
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
    m_pressedLink = -1;
    updateSizeHint();
    update();
}

const QTextDocument &AttributedLabel::document() const
{
    if (m_dirty) {
        AttributedString text = m_text;
        if (m_plain) {
            ParagraphStyle style = text.paragraphStyle();
            style.alignment = m_alignment;
            text.setParagraphStyle(style);
        }
        // Built without a width, so that none of the build's edits lays the text out; it is laid
        // out once below, and its blocks keep their glyphs for drawing.
        m_document.setPageSize(QSizeF(0, 0));
        text.buildDocument(m_document, font(), m_textColor, m_linkColor, m_underlineLinks);
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
        m_dirty = false;
    }
    // Setting a width lays the whole text out again, even the same width.
    const double width = std::max(1, this->width());
    if (m_document.textWidth() != width)
        m_document.setTextWidth(width);
    return m_document;
}

QPointF AttributedLabel::documentOrigin() const
{
    // Centred vertically, as the platform's label.
    const double textHeight = document().size().height();
    return {0, std::max(0.0, (height() - textHeight) / 2)};
}

double AttributedLabel::heightForWidth(double width) const
{
    if (m_text.text().isEmpty())
        return 0;
    document();
    if (m_document.textWidth() == std::max(1.0, width))
        return std::ceil(m_document.size().height());
    m_document.setTextWidth(std::max(1.0, width));
    const double height = std::ceil(m_document.size().height());
    m_document.setTextWidth(std::max(1, this->width()));
    return height;
}

QSizeF AttributedLabel::sizeThatFits(const QSizeF &size) const
{
    if (m_text.text().isEmpty())
        return {0, 0};
    document();
    m_document.setTextWidth(size.width() > 0 ? size.width() : 1e7);
    const QSizeF fitted(std::ceil(m_document.idealWidth()), std::ceil(m_document.size().height()));
    m_document.setTextWidth(std::max(1, width()));
    return fitted;
}

void AttributedLabel::sizeToFitHeight()
{
    const QRectF current = frame();
    setFrame(QRectF(current.x(), current.y(), current.width(), heightForWidth(current.width())));
}

QSize AttributedLabel::sizeHint() const
{
    return QSize(width(), int(heightForWidth(width())));
}

QList<QRectF> AttributedLabel::linkRects(int index) const
{
    QList<QRectF> rects;
    if (index < 0 || index >= m_text.links().size())
        return rects;
    const AttributedString::Link &link = m_text.links()[index];
    const QTextDocument &doc = document();
    const QPointF origin = documentOrigin();
    const int start = link.location;
    const int end = link.location + link.length;
    for (QTextBlock block = doc.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QPointF blockOrigin = doc.documentLayout()->blockBoundingRect(block).topLeft() + origin;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from >= to)
                continue;
            const double x1 = line.cursorToX(from - block.position());
            const double x2 = line.cursorToX(to - block.position());
            rects << QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()).translated(blockOrigin);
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
    const AttributedString::Link link = m_text.links().value(index);
    QPointer<AttributedLabel> self(this);
    Q_EMIT linkTapped(link.url, link.value);
    if (self && m_didSelect)
        m_didSelect(this, link);
    const bool follow = self && (m_shouldFollow ? m_shouldFollow(this, link.url) : true);
    if (follow && linkOpener())
        linkOpener()(link.url);
}

void AttributedLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkIndexAt(event->position()) : -1;
    if (m_pressedLink < 0)
        event->ignore();
}

void AttributedLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        setCursor(linkIndexAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->ignore();
}

void AttributedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedLink;
    m_pressedLink = -1;
    if (pressed < 0 || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (linkIndexAt(event->position()) == pressed)
        activate(pressed);
}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    const QTextDocument &doc = document();
    const QPointF origin = documentOrigin();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_textColor);
    double clipHeight = height() - origin.y();
    if (m_numberOfLines > 0) {
        // Stop after the last allowed line.
        int lines = 0;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                if (++lines == m_numberOfLines)
                    clipHeight = std::min(clipHeight, blockRect.top() + layout->lineAt(i).rect().bottom());
            }
        }
    }
    context.clip = QRectF(0, 0, width(), clipHeight);
    painter.setClipRect(context.clip);
    doc.documentLayout()->draw(&painter, context);
}

void AttributedLabel::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        invalidate();
}

void AttributedLabel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    update();
}

} // namespace kit
