/*
 * Draws the markup through a QTextDocument that is built lazily. Each setter, and a font change,
 * only marks it dirty, asks for a new size hint and schedules a repaint. document() rebuilds when
 * dirty and always resets the text width to the label's width, so painting and readers see the
 * current layout.
 */
#include "kit/text/MarkupLabel.h"

#include "kit/view/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace kit {

MarkupLabel::MarkupLabel(QWidget *parent) : View(parent)
{
    setFont(systemFont(15));
    setUserInteractionEnabled(false);
}

MarkupLabel::MarkupLabel(const QRectF &frame, QWidget *parent) : MarkupLabel(parent)
{
    setFrame(frame);
}

void MarkupLabel::setText(const QString &markup)
{
    m_markup = markup;
    rebuild();
}

void MarkupLabel::setTextColor(const QColor &color)
{
    m_textColor = color;
    rebuild();
}

void MarkupLabel::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    rebuild();
}

void MarkupLabel::setLineSpacing(double spacing)
{
    // Negative spacing is clamped to zero.
    m_lineSpacing = std::max(0.0, spacing);
    rebuild();
}

void MarkupLabel::rebuild()
{
    m_dirty = true;
    updateSizeHint();
    update();
}

const QTextDocument &MarkupLabel::document() const
{
    if (m_dirty) {
        buildMarkupDocument(m_document, m_markup, font(), m_textColor, m_alignment, m_lineSpacing);
        m_dirty = false;
    }
    // A label of width 0 still lays out at width 1.
    m_document.setTextWidth(std::max(1, width()));
    return m_document;
}

double MarkupLabel::heightForWidth(double width) const
{
    const QTextDocument &doc = document();
    // document() runs first so the layout is current before it is measured.
    if (m_markup.isEmpty())
        return 0;
    // The width is set only for this measurement and then put back, so asking about another width
    // leaves the drawn layout as it was. The height is rounded up, 40.2 to 41.
    m_document.setTextWidth(std::max(1.0, width));
    const double height = std::ceil(doc.size().height());
    m_document.setTextWidth(std::max(1, this->width()));
    return height;
}

void MarkupLabel::sizeToFitHeight()
{
    const QRectF current = frame();
    setFrame(QRectF(current.x(), current.y(), current.width(), heightForWidth(current.width())));
}

QSize MarkupLabel::sizeHint() const
{
    return QSize(width(), int(heightForWidth(width())));
}

void MarkupLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_textColor);
    context.clip = QRectF(rect());
    document().documentLayout()->draw(&painter, context);
}

void MarkupLabel::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // The label's font is the document's base font, so the document must be built again.
    if (event->type() == QEvent::FontChange)
        rebuild();
}

void MarkupLabel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    update();
}

} // namespace kit
