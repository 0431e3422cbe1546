/*
 * Builds the live list's row: a clipped picture filling the content view, with a dark rounded
 * label in its lower-left corner. Both are placed again from the content view's size on each
 * layout pass.
 */
#include "video/browse/LiveCell.h"

#include "kit/view/Fonts.h"
#include "video/browse/RowSelection.h"

using namespace Qt::StringLiterals;

const QString LiveCell::reuseIdentifier = u"LiveCell"_s;

LiveCell::LiveCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    // Touched rows use the shared light yellow background.
    setSelectedBackgroundView(makeRowSelectedBackground());
    m_liveBackgroundImageView = new kit::ImageView(contentView());
    m_liveBackgroundImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_liveBackgroundImageView->setClipsToBounds(true);

    m_liveStatueLabel = new kit::Label(contentView());
    m_liveStatueLabel->setFont(kit::boldSystemFont(13));
    m_liveStatueLabel->setTextColor(Qt::white);
    m_liveStatueLabel->setTextAlignment(Qt::AlignHCenter);
    m_liveStatueLabel->setBackgroundColor(QColor(0, 0, 0, 150));
    m_liveStatueLabel->setCornerRadius(3);
    // Laid out once here, so both views have frames before any later layout pass.
    layoutSubviews();
}

void LiveCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Returns early while the picture view does not exist yet.
    if (!m_liveBackgroundImageView)
        return;
    const QRectF bounds = contentView()->rect();
    // A thin gap under the picture keeps two streams apart.
    m_liveBackgroundImageView->setFrame(QRectF(0, 0, bounds.width(), std::max(0.0, bounds.height() - 3)));
    // At rowHeight 125 the picture is 122 high, and the label runs from y 94 to y 116. std::max
    // keeps the values non-negative when the content view is shorter than 3 or 31 points.
    m_liveStatueLabel->setFrame(QRectF(8, std::max(0.0, bounds.height() - 31), 90, 22));
}
