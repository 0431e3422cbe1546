#pragma once

#include "kit/controls/Button.h"
#include "kit/text/Label.h"
#include "kit/text/MarkupLabel.h"
#include "kit/view/View.h"

// The look the mall's pop-ups share: white panels, the markup label and the filled buttons.
namespace MallPopupStyle {

QColor accent();
kit::View *panel(const QRectF &frame, QWidget *parent);
kit::MarkupLabel *messageLabel(const QRectF &frame, QWidget *parent);
kit::Button *button(const QRectF &frame, const QString &title, const QColor &color, QWidget *parent);
kit::Label *label(const QRectF &frame, double fontSize, const QColor &color, QWidget *parent);

} // namespace MallPopupStyle
