/*
 * Holds the header's layout arithmetic as static helpers, so the grid can size and place the
 * header's contents without an instance.
 */
#include "video/browse/CollectionHeaderView.h"

using namespace Qt::StringLiterals;

const QString CollectionHeaderView::reuseIdentifier = u"CollectionHeaderView"_s;

QSizeF CollectionHeaderView::sizeFor(bool tablet, double gridWidth, qsizetype focusCount, qsizetype stickCount)
{
    if (tablet)
        return QSizeF(gridWidth, 0);
    const double rows = rowHeight * double(stickCount);
    // Example: no carousel with 2 pinned rows gives 320 by 60 (2×25+10). A carousel with 2 rows
    // gives 320 by 195 (50+145).
    if (focusCount <= 0)
        return QSizeF(320, stickCount > 0 ? rows + 10 : 0);
    return QSizeF(320, rows + 145);
}

QRectF CollectionHeaderView::rowLabelFrame(double carouselHeight, int row)
{
    // The label starts 14 below the carousel and the button 15 below it. For row 1 under a
    // 145-high carousel, the label is at y 184 and the button at y 185.
    return QRectF(10, carouselHeight + 14 + rowHeight * row, 40, rowHeight);
}

QRectF CollectionHeaderView::rowButtonFrame(double carouselHeight, int row, double titleWidth)
{
    return QRectF(50, carouselHeight + 15 + rowHeight * row, titleWidth, rowHeight);
}

CollectionHeaderView::CollectionHeaderView(QWidget *parent) : kit::CollectionReusableView(parent)
{
    setObjectName(reuseIdentifier);
}
