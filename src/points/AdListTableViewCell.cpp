/*
 * Lays out a fixed 320 by 70 row in code, with every part placed at a set position. setCellType
 * later recolours the right-hand block and switches its arrow on or off.
 */
#include "points/AdListTableViewCell.h"

#include "kit/core/DeviceProfile.h"
#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString AdListTableViewCell::identifier = u"ADCell"_s;

AdListTableViewCell::AdListTableViewCell(Style style, const QString &reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    setFrame(QRectF(0, 0, 320, 70));

    // The block covers x 240 to 320. A flexible left margin keeps it against the right edge when
    // the cell grows wider.
    m_leftView = new kit::View(QRectF(240, 0, 80, 70), this);
    m_leftView->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(m_leftView, kit::FlexibleLeftMargin);

    // The label is white on the coloured block, and it is vertically centred: y 29 plus half its
    // height of 15 is about 36, near the middle of 70.
    m_pointLabel = new kit::Label(QRectF(0, 29, 80, 15), m_leftView);
    m_pointLabel->setBackgroundColor(Qt::transparent);
    m_pointLabel->setTextColor(Qt::white);
    m_pointLabel->setFont(kit::boldSystemFont(15));
    m_pointLabel->setTextAlignment(Qt::AlignHCenter);

    // The arrow is centred in the 80-wide block: 28 + 24/2 = 40.
    m_arrowImage = new kit::ImageView(QRectF(28, 23, 24, 24), m_leftView);
    m_arrowImage->setImageNamed(u"icon_arrow"_s);

    m_iconImageView = new kit::ImageView(QRectF(12, 17, 35, 35), this);
    m_iconImageView->setClipsToBounds(true);
    m_iconImageView->setCornerRadius(10);
    m_iconImageView->setBorder(0.5, QColor::fromRgbF(0, 0, 0, 0.2));

    m_titleLabel = new kit::Label(QRectF(60, 10, 180, 15), this);
    m_titleLabel->setFont(kit::boldSystemFont(15));

    m_detailLabel = new kit::Label(QRectF(60, 32, 180, 12), this);
    m_detailLabel->setTextColor(Qt::gray);
    m_detailLabel->setFont(kit::systemFont(12));

    m_ruleLabel = new kit::Label(QRectF(60, 50, 180, 12), this);
    m_ruleLabel->setTextColor(QColor(226, 47, 26));
    m_ruleLabel->setFont(kit::systemFont(12));

    // The unit label is made without a frame and hidden at once.
    m_unitLabel = new kit::Label(this);
    m_unitLabel->hide();

    // The separator starts at x 60, under the text rather than the icon, and is as wide as the
    // screen, so it reaches past the cell's right edge.
    auto *separator = new kit::View(QRectF(60, 69, kit::DeviceProfile::current().screenSize.width(), 1), this);
    separator->setBackgroundColor(QColor(212, 212, 212));
}

void AdListTableViewCell::setCellType(int type)
{
    // Type 0 leaves the point label's text as it is and only recolours the block and hides the
    // arrow.
    if (type == 0) {
        m_leftView->setBackgroundColor(Qt::red);
        m_arrowImage->setHidden(true);
        return;
    }
    m_leftView->setBackgroundColor(QColor::fromRgbF(0.075, 0.42, 0.88));
    // Other types clear the points, so a reused cell shows no stale number next to the arrow.
    m_pointLabel->setText(QString());
    m_arrowImage->setHidden(false);
}
