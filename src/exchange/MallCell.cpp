/*
 * Builds a mall grid cell of fixed size, 145 by 140, with the picture on top and the exchange
 * button below. A back pointer to the cell is stored as a dynamic property on the button, so an
 * action handler that receives only the button can find its cell.
 */
#include "exchange/MallCell.h"

#include "exchange/MallPopupStyle.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

namespace {
const char *const kCellProperty = "cell";
}

const QString MallCell::identifier = u"MallCell"_s;

MallCell::MallCell()
{
    setReuseIdentifier(identifier);
    setFrame(QRectF(QPointF(0, 0), size()));
    contentView()->setBackgroundColor(Qt::white);
    contentView()->setBorder(0.5, QColor(0xDD, 0xDD, 0xDD));

    m_itemImageView = new kit::ImageView(QRectF(0, 0, 145, 100), contentView());
    m_itemImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_itemImageView->setClipsToBounds(true);

    m_exchangeButton = new kit::Button(QRectF(8, 106, 129, 28), contentView());
    m_exchangeButton->setTitle(u"立即兑换"_s);
    m_exchangeButton->setTitleFont(kit::boldSystemFont(14));
    m_exchangeButton->setTitleColor(Qt::white);
    m_exchangeButton->setBackgroundImage(kit::imageFromColor(MallPopupStyle::accent()));
    m_exchangeButton->setCornerRadius(4);
    m_exchangeButton->setClipsToBounds(true);
    // Stored as a QObject pointer; cellOfButton reads it back and uses qobject_cast to check the
    // type.
    m_exchangeButton->setProperty(kCellProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

MallCell *MallCell::cellOfButton(const QObject *button)
{
    if (!button)
        return nullptr;
    // The button lives inside its cell, so the cell outlives what it points at.
    return qobject_cast<MallCell *>(button->property(kCellProperty).value<QObject *>());
}
