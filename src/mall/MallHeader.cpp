/*
 * Builds the grid's header view at 320 wide and `height` tall, with the balance label on the left
 * and the earn-points button kept against the right edge when the header is resized.
 */
#include "mall/MallHeader.h"

#include "exchange/MallPopupStyle.h"
#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString MallHeader::identifier = u"MallHeader"_s;

MallHeader::MallHeader()
{
    // The grid's reuse mechanism finds this view by this identifier.
    setReuseIdentifier(identifier);
    setFrame(QRectF(0, 0, 320, height));
    setBackgroundColor(QColor(0xFA, 0xF7, 0xF0));

    m_pointsLabel = new kit::MarkupLabel(QRectF(15, 14, 180, 32), this);
    m_pointsLabel->setFont(kit::systemFont(15));

    m_coinstoreButton = MallPopupStyle::button(QRectF(205, 12, 100, 32), QString(), MallPopupStyle::accent(), this);
    m_coinstoreButton->setTitleFont(kit::boldSystemFont(15));
    m_coinstoreButton->setCornerRadius(16);
    // A flexible left margin keeps the button's gap to the right edge as the header widens.
    kit::setAutoresizingMask(m_coinstoreButton, kit::FlexibleLeftMargin);
}
