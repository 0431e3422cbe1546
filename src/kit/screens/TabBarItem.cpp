/*
 * Each setter stores its value and emits changed. Every TabBarButton showing the item turns that
 * signal into a repaint.
 */
#include "kit/screens/TabBarItem.h"

namespace kit {

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QImage &image)
{
    m_image = image;
    Q_EMIT changed();
}

void TabBarItem::setTitleTextAttributes(State state, const QFont &font, const QColor &color)
{
    m_font[int(state)] = font;
    // The font is always replaced, but an invalid colour keeps the stored one, so titleColor still
    // falls back as before.
    if (color.isValid())
        m_color[int(state)] = color;
    Q_EMIT changed();
}

void TabBarItem::setTitlePositionAdjustment(const QPointF &offset)
{
    m_titleOffset = offset;
    Q_EMIT changed();
}

} // namespace kit
