#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/CollectionViewCell.h"
#include "kit/text/Label.h"

// A tile of the hero grid: the hero's picture on a button that takes the tap, its name below.
class HeroListCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "HeroListCell"
    static constexpr QSizeF itemSize() { return QSizeF(90, 114); }

    explicit HeroListCell(QWidget *parent = nullptr);

    kit::Button *HeroBtn() const { return m_HeroBtn; }
    kit::Label *HeroName() const { return m_HeroName; }

private:
    kit::Button *m_HeroBtn = nullptr;
    kit::Label *m_HeroName = nullptr;
};
