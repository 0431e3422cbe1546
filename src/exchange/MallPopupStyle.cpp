/*
 * Builds the mall pop-ups' pieces with one shared look: white clipped panels, grey centred markup
 * labels, bold filled buttons and plain labels, each made under the parent it is given.
 */
#include "exchange/MallPopupStyle.h"

#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"

namespace MallPopupStyle {

QColor accent()
{
    return QColor(0xF5, 0xA6, 0x23);
}

kit::View *panel(const QRectF &frame, QWidget *parent)
{
    auto *panel = new kit::View(frame, parent);
    panel->setBackgroundColor(Qt::white);
    // Clipping keeps the panel's children and their corners inside its bounds.
    panel->setClipsToBounds(true);
    return panel;
}

kit::MarkupLabel *messageLabel(const QRectF &frame, QWidget *parent)
{
    auto *label = new kit::MarkupLabel(frame, parent);
    label->setFont(kit::systemFont(15));
    label->setTextColor(QColor(0x55, 0x55, 0x55));
    // Message text is grey at 15 points and centred horizontally.
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

kit::Button *button(const QRectF &frame, const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new kit::Button(frame, parent);
    button->setTitle(title);
    button->setTitleFont(kit::boldSystemFont(16));
    button->setTitleColor(Qt::white);
    // The fill is a background image made from the colour; clipping keeps it inside the button's
    // bounds.
    button->setBackgroundImage(kit::imageFromColor(color));
    button->setClipsToBounds(true);
    return button;
}

kit::Label *label(const QRectF &frame, double fontSize, const QColor &color, QWidget *parent)
{
    auto *label = new kit::Label(frame, parent);
    label->setFont(kit::systemFont(fontSize));
    label->setTextColor(color);
    return label;
}

} // namespace MallPopupStyle
