/*
 * Draws a centred row of fixed-size dots, one per page, with the current page solid white and the
 * others translucent. Changing the page count clamps the current page into range and shows the
 * widget only when there are at least two pages. Painting lays the dots out from the same span
 * that widthForPages returns.
 */
#include "kit/controls/PageControl.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
const QColor kTint(255, 255, 255, 90);
const QColor kCurrentTint(Qt::white);
} // namespace

PageControl::PageControl(QWidget *parent) : View(parent)
{
    setObjectName(u"kit.PageControl"_s);
    setUserInteractionEnabled(false);
    updateVisibility();
}

double PageControl::widthForPages(int pages)
{
    // Dots plus the gaps between them; for example, 3 pages give 3*7 + 2*9 = 39.
    return pages <= 0 ? 0 : pages * kDot + (pages - 1) * kSpacing;
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Keeps the current page valid when the count shrinks; with zero pages the upper bound is 0,
    // so it lands on 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateVisibility();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::updateVisibility()
{
    setVisible(m_pages > 1);
}

void PageControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double x = (width() - widthForPages(m_pages)) / 2;
    const double y = (height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i) {
        painter.setBrush(i == m_current ? kCurrentTint : kTint);
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
        x += kDot + kSpacing;
    }
}

} // namespace kit
