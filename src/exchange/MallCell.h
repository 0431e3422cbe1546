#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/lists/CollectionViewCell.h"

#include <QPointer>

// An item of the mall grid: the item's picture and its exchange button. The button knows its cell
// (without owning it), so an exchange finds the item through the cell's place in the grid.
class MallCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    static const QString identifier; // "MallCell"
    static constexpr QSizeF size() { return QSizeF(145, 140); }

    MallCell();

    kit::ImageView *itemImageView() const { return m_itemImageView; }
    kit::Button *exchangeButton() const { return m_exchangeButton; }
    // The cell an exchange button belongs to, or null.
    static MallCell *cellOfButton(const QObject *button);

private:
    QPointer<kit::ImageView> m_itemImageView;
    QPointer<kit::Button> m_exchangeButton;
};
