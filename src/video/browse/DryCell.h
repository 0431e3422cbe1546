#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

// A row of the specials list: the special's picture, its title on a button at the top and its
// description on a dark strip along the bottom.
class DryCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "DryCell"
    static constexpr double phoneRowHeight = 142;
    static constexpr double padRowHeight = 220;

    DryCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::ImageView *dryBackgroundImageView() const { return m_dryBackgroundImageView; }
    kit::Button *dryTitleButton() const { return m_dryTitleButton; }
    kit::Label *dryDescLabel() const { return m_dryDescLabel; }
    kit::ImageView *dryDescImageView() const { return m_dryDescImageView; }

    // Sizes the title's button to its title after the title changed.
    void fitTitle();

protected:
    void layoutSubviews() override;

private:
    kit::ImageView *m_dryBackgroundImageView = nullptr;
    kit::Button *m_dryTitleButton = nullptr;
    kit::Label *m_dryDescLabel = nullptr;
    kit::ImageView *m_dryDescImageView = nullptr;
};
