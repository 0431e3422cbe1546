/*
 * Builds a Default-style row of rowHeight at a 320-point width, placing the logo, the title, a
 * two-line content label and the coins on the content view at fixed positions.
 */
#include "points/ChuKongCell.h"

#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString ChuKongCell::identifier = u"ChuKongCell"_s;

ChuKongCell::ChuKongCell() : kit::TableViewCell(Style::Default, identifier)
{
    setFrame(QRectF(0, 0, 320, rowHeight));
    setBackgroundColor(Qt::white);

    m_logoImage = new kit::ImageView(QRectF(12, 12, 46, 46), contentView());
    m_logoImage->setCornerRadius(8);
    m_logoImage->setClipsToBounds(true);
    m_logoImage->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);

    m_title = new kit::Label(QRectF(68, 12, 170, 20), contentView());
    m_title->setFont(kit::boldSystemFont(15));

    m_content = new kit::Label(QRectF(68, 34, 170, 28), contentView());
    m_content->setFont(kit::systemFont(12));
    m_content->setTextColor(QColor(128, 128, 128));
    m_content->setNumberOfLines(2);

    // The coins label spans the whole row height so its text sits vertically centred. A flexible
    // left margin holds it at the right edge.
    m_coinsLabel = new kit::Label(QRectF(240, 0, 68, rowHeight), contentView());
    m_coinsLabel->setFont(kit::boldSystemFont(15));
    m_coinsLabel->setTextColor(QColor(232, 85, 58));
    m_coinsLabel->setTextAlignment(Qt::AlignRight);
    kit::setAutoresizingMask(m_coinsLabel, kit::FlexibleLeftMargin);

    // The divider sits on the row's last point, starts at x 12 and widens with the cell.
    auto *line = new kit::View(QRectF(12, rowHeight - 1, 308, 1), contentView());
    line->setBackgroundColor(QColor(229, 229, 229));
    kit::setAutoresizingMask(line, kit::FlexibleWidth);
}
