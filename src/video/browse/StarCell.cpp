/*
 * Builds the user row's subviews once, in the constructor, at fixed places in a 320-point-wide
 * layout. The list fills the texts and then calls fitNameAndTag, which sizes the nickname and the
 * tag to their text. The list sets the summary label's height itself. layoutSubviews repositions
 * only the follow button, keeping it against the content view's right edge.
 */
#include "video/browse/StarCell.h"

#include "kit/view/Fonts.h"
#include "video/browse/RowSelection.h"

using namespace Qt::StringLiterals;

const QString StarCell::reuseIdentifier = u"StarCell"_s;

namespace {

constexpr double kNameX = 48;
constexpr double kNameWidth = 150;
constexpr double kFollowWidth = 56;

} // namespace

StarCell::StarCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    // Clipping keeps a summary taller than the row from drawing outside it.
    setSelectedBackgroundView(makeRowSelectedBackground());
    setClipsToBounds(true);

    m_userIconImageView = new kit::ImageView(QRectF(8, 5, 30, 30), contentView());
    m_userIconImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_userIconImageView->setCornerRadius(15);
    m_userIconImageView->setClipsToBounds(true);

    m_nickNameLabel = new kit::Label(QRectF(kNameX, 4, kNameWidth, 18), contentView());
    m_nickNameLabel->setFont(kit::boldSystemFont(14));
    m_nickNameLabel->setTextColor(QColor(0x33, 0x33, 0x33));

    m_userLabel = new kit::Label(QRectF(kNameX, 22, 80, 14), contentView());
    m_userLabel->setFont(kit::systemFont(10));
    m_userLabel->setTextColor(QColor(0xE8, 0x5A, 0x1E));
    m_userLabel->setTextAlignment(Qt::AlignHCenter);
    m_userLabel->setBorder(0.5, QColor(0xE8, 0x5A, 0x1E));
    m_userLabel->setCornerRadius(2);

    m_achieveLabel = new kit::Label(QRectF(kNameX, 41, 262, 16), contentView());
    m_achieveLabel->setFont(kit::systemFont(12));
    m_achieveLabel->setTextColor(QColor(0x99, 0x66, 0x00));

    m_descLabel = new kit::Label(QRectF(descX, descY, descWidth, 15), contentView());
    // Lines of 15 points, as the row's height counts them.
    m_descLabel->setFont(kit::systemFont(12));
    m_descLabel->setTextColor(QColor(0x77, 0x77, 0x77));
    // Unlimited lines with character wrapping; the list sets the height from the number of
    // 225-point steps the text takes.
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(kit::LineBreakMode::CharWrap);

    // The first x assumes a 320-point width; layoutSubviews moves the button to the real right
    // edge.
    m_fenButton = new kit::Button(QRectF(320 - kFollowWidth - 8, 7, kFollowWidth, 26), contentView());
    m_fenButton->setTitle(u"+粉TA"_s);
    m_fenButton->setTitleFont(kit::boldSystemFont(12));
    m_fenButton->setTitleColor(Qt::white);
    m_fenButton->setBackgroundColor(QColor(0xE8, 0x5A, 0x1E));
    m_fenButton->setCornerRadius(4);
    m_fenButton->setExclusiveTouch(true);
    layoutSubviews();
}

void StarCell::fitNameAndTag()
{
    // The text width plus 2, capped at 150; a 60-point name gets a 62-point label.
    const double nameWidth = std::min(kNameWidth, kit::textWidth(m_nickNameLabel->text(), m_nickNameLabel->font()) + 2);
    m_nickNameLabel->setFrame(QRectF(kNameX, 4, nameWidth, 18));
    // The text width plus 8, capped at 90; an empty tag is also hidden.
    const double tagWidth = std::min(90.0, kit::textWidth(m_userLabel->text(), m_userLabel->font()) + 8);
    m_userLabel->setFrame(QRectF(kNameX, 22, tagWidth, 14));
    m_userLabel->setHidden(m_userLabel->text().isEmpty());
}

void StarCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    if (!m_fenButton)
        return;
    // 8 points in from the right edge, never left of 0; a 375-point content view puts the button
    // at x = 311.
    m_fenButton->setFrame(QRectF(std::max(0.0, contentView()->rect().width() - kFollowWidth - 8), 7, kFollowWidth, 26));
}
