/*
 * Lays out a live comment row at fixed positions: a round avatar button, a blue nickname, a
 * right-aligned grey time and a multi-line text label. Only the time moves when the row's width
 * changes.
 */
#include "video/live/LiveCommentCell.h"

#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString LiveCommentCell::reuseIdentifier = u"CommentTableViewCell"_s;

LiveCommentCell::LiveCommentCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    m_userBtn = new kit::Button(QRectF(10, 10, 36, 36), contentView());
    // A radius of half the 36-point side makes the avatar a circle.
    m_userBtn->setCornerRadius(18);
    m_userBtn->setClipsToBounds(true);

    m_userName = new kit::Label(QRectF(remarkX, 8, 150, 18), contentView());
    m_userName->setFont(kit::systemFont(13));
    m_userName->setTextColor(QColor(0x3A, 0x7B, 0xD5));

    m_commentTime = new kit::Label(QRectF(210, 8, 100, 18), contentView());
    m_commentTime->setFont(kit::systemFont(11));
    m_commentTime->setTextColor(QColor(0x99, 0x99, 0x99));
    m_commentTime->setTextAlignment(Qt::AlignRight);

    m_userRemark = new kit::AttributedLabel(QRectF(remarkX, remarkY, remarkWidth, 20), contentView());
    m_userRemark->setNumberOfLines(0);
    layoutSubviews();
}

void LiveCommentCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Returns early while the time label does not exist yet.
    if (!m_commentTime)
        return;
    // Pins the time 10 points from the right edge. A 320-wide content view gives x = 210, the
    // constructor's value; widths under 110 clamp to 0.
    m_commentTime->setFrame(QRectF(std::max(0.0, double(contentView()->width()) - 110), 8, 100, 18));
}
