#pragma once

#include "kit/lists/CollectionReusableView.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// The grid's section header: an empty container whose carousel and pinned rows the grid adds and
// removes. The layout rules of what goes in it are here.
class CollectionHeaderView : public kit::CollectionReusableView {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "CollectionHeaderView"
    static constexpr QRectF carouselFrame{10, 10, 300, 135};
    static constexpr double rowHeight = 25;
    static constexpr double rowTitleMaximumWidth = 260;

    // The header's size with focusCount carousel pages and stickCount pinned rows: none on a
    // tablet; on a phone 320 wide, 145 high for the carousel and 25 a row, plus 10 under rows alone.
    static QSizeF sizeFor(bool tablet, double gridWidth, qsizetype focusCount, qsizetype stickCount);
    // Row j's label and button, below a carousel of carouselHeight (0 without one).
    static QRectF rowLabelFrame(double carouselHeight, int row);
    static QRectF rowButtonFrame(double carouselHeight, int row, double titleWidth);

    explicit CollectionHeaderView(QWidget *parent = nullptr);
};
