/*
 * Builds the tile at its fixed itemSize, with a square button as wide as the tile at the top and
 * the name label in the height left below it. Example: a 90 by 114 tile gives a 90 by 90 button
 * and a label at y 94 that is 20 high.
 */
#include "video/browse/HeroListCell.h"

#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString HeroListCell::reuseIdentifier = u"HeroListCell"_s;

HeroListCell::HeroListCell(QWidget *parent) : kit::CollectionViewCell(parent)
{
    const QSizeF size = itemSize();
    setFrame(QRectF(QPointF(0, 0), size));
    m_HeroBtn = new kit::Button(QRectF(0, 0, size.width(), size.width()), contentView());
    m_HeroBtn->setCornerRadius(6);
    m_HeroBtn->setClipsToBounds(true);
    m_HeroBtn->setBorder(1, QColor(0xDD, 0xDD, 0xDD));
    m_HeroBtn->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));

    m_HeroName = new kit::Label(QRectF(0, size.width() + 4, size.width(), size.height() - size.width() - 4),
                                contentView());
    m_HeroName->setFont(kit::systemFont(13));
    m_HeroName->setTextColor(QColor(0x33, 0x33, 0x33));
    m_HeroName->setTextAlignment(Qt::AlignHCenter);
}
