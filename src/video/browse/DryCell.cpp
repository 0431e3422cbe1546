/*
 * Builds a specials row from four child views of the content view and lays them out from the
 * content view's size whenever the cell lays out. The constructor creates the picture, the dark
 * strip, the description label and the title button, then lays them out once. fitTitle sizes the
 * title button to its text; layoutSubviews calls it, and callers call it after changing the title.
 */
#include "video/browse/DryCell.h"

#include "kit/view/Fonts.h"
#include "video/browse/RowSelection.h"

using namespace Qt::StringLiterals;

const QString DryCell::reuseIdentifier = u"DryCell"_s;

DryCell::DryCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    setSelectedBackgroundView(makeRowSelectedBackground());
    m_dryBackgroundImageView = new kit::ImageView(contentView());
    m_dryBackgroundImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_dryBackgroundImageView->setClipsToBounds(true);

    m_dryDescImageView = new kit::ImageView(contentView());
    m_dryDescImageView->setBackgroundColor(QColor(0, 0, 0, 140));

    m_dryDescLabel = new kit::Label(contentView());
    m_dryDescLabel->setFont(kit::systemFont(13));
    m_dryDescLabel->setTextColor(Qt::white);

    // The title only labels the row: a tap on it is a tap on the row.
    m_dryTitleButton = new kit::Button(contentView());
    m_dryTitleButton->setUserInteractionEnabled(false);
    m_dryTitleButton->setTitleFont(kit::boldSystemFont(16));
    m_dryTitleButton->setTitleColor(Qt::white);
    m_dryTitleButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    m_dryTitleButton->setContentEdgeInsets(kit::edgeInsets(0, 8, 0, 8));
    m_dryTitleButton->setTitleLineBreakMode(kit::LineBreakMode::TruncatingTail);
    m_dryTitleButton->setBackgroundColor(QColor(0xE8, 0x5A, 0x1E, 220));
    m_dryTitleButton->setCornerRadius(3);
    layoutSubviews();
}

void DryCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // There is nothing to place until the constructor has created the child views.
    if (!m_dryBackgroundImageView)
        return;
    const QRectF bounds = contentView()->rect();
    // The bottom 4 units are left as a gap between rows, and every size is clamped at 0 so a very
    // short cell gets no negative frames. Example: a 142-high phone row gives a picture 138 high
    // and a strip from y 110 to y 138.
    const double bottom = std::max(0.0, bounds.height() - 4);
    m_dryBackgroundImageView->setFrame(QRectF(0, 0, bounds.width(), bottom));
    m_dryDescImageView->setFrame(QRectF(0, std::max(0.0, bottom - 28), bounds.width(), std::min(28.0, bottom)));
    m_dryDescLabel->setFrame(QRectF(10, std::max(0.0, bottom - 28), std::max(0.0, bounds.width() - 20), 28));
    fitTitle();
}

void DryCell::fitTitle()
{
    // The title is limited by a margin of 10 on each side, and its natural width is the text width
    // plus 16 for the 8-unit insets on both sides. Example: in a 320-wide row, a title 100 wide
    // gets 116, while a title 400 wide is capped at 300 and its tail is truncated.
    const double room = std::max(0.0, double(contentView()->rect().width()) - 20);
    const double width = kit::textWidth(m_dryTitleButton->title(), m_dryTitleButton->titleFont()) + 16;
    m_dryTitleButton->setFrame(QRectF(10, 10, std::min(room, width), 28));
}
