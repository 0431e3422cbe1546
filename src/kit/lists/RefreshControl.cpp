/*
 * Runs pull-to-refresh for the scroll view that calls its scroll hooks. The pull is measured past
 * the top inset, and a release past the threshold turns refreshing on. While it refreshes, a
 * repeating Clock timer advances the spinner phase.
 */
#include "kit/lists/RefreshControl.h"

#include "kit/lists/ScrollView.h"
#include "kit/view/SpinnerPainter.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

RefreshControl::RefreshControl(ScrollView *scrollView) : View(scrollView)
{
    setObjectName(u"kit.RefreshControl"_s);
    // Sits just above the content's origin and takes no input, so touches reach the content.
    setFrame(QRectF(0, -kHeight, scrollView ? scrollView->width() : 0, kHeight));
    setUserInteractionEnabled(false);
    if (scrollView)
        scrollView->setRefreshControl(this);
}

RefreshControl::~RefreshControl()
{
    // Stops the timer, whose callback uses this.
    m_spin.cancel();
}

ScrollView *RefreshControl::scrollView() const
{
    return qobject_cast<ScrollView *>(parentWidget());
}

void RefreshControl::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

double RefreshControl::pullDistance() const
{
    ScrollView *scroll = scrollView();
    if (!scroll)
        return 0;
    // An offset of -90 with a top inset of 0 gives 90; a resting or downward-scrolled offset gives
    // 0.
    return std::max(0.0, -scroll->contentOffset().y() - scroll->contentInset().top());
}

void RefreshControl::beginRefreshing()
{
    setRefreshing(true);
}

void RefreshControl::endRefreshing()
{
    setRefreshing(false);
}

void RefreshControl::setRefreshing(bool on)
{
    if (on == m_refreshing)
        return;
    m_refreshing = on;
    m_spin.cancel();
    if (on) {
        m_spin = Clock::instance().every(this, 1.0 / kSpinnerStepsPerSecond, [this] {
            m_phase += 1.0 / 12;
            update();
        });
    }
    update();
    if (ScrollView *scroll = scrollView())
        scroll->controlsChangedInsets();
}

void RefreshControl::scrollViewDidScroll()
{
    // While refreshing, the timer drives the repaints.
    if (!m_refreshing)
        update();
}

void RefreshControl::scrollViewDidEndDragging()
{
    if (m_refreshing || !isEnabled() || pullDistance() < threshold())
        return;
    setRefreshing(true);
    Q_EMIT valueChanged();
}

void RefreshControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    // A pull of 30 against the threshold of 60 draws the spinner at half progress.
    const double progress = m_refreshing ? 1.0 : std::min(1.0, pullDistance() / threshold());
    if (progress <= 0)
        return;
    QPainter painter(this);
    paintSpinner(painter, QPointF(width() / 2.0, height() / 2.0), 11, m_tint, m_phase, progress);
}

} // namespace kit
