/*
 * Implements a paging carousel that wraps around, built on a horizontal paging scroll view. The
 * scroll view holds at most three page views side by side (previous, current, next), and the
 * offset is reset to the middle one after every layout. When a scroll comes to rest at either
 * edge, settled moves the current page by one. That rebuilds the three slots from the data source
 * and recentres the offset, so the user can always page further in both directions. Taps go to
 * clicked, and an optional clock timer animates to the next page.
 */
#include "kit/lists/Carousel.h"

#include "kit/controls/PageControl.h"
#include "kit/lists/ScrollView.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {
// Height of the page control strip; layoutSlots also uses it to place the strip flush with the
// bottom edge.
constexpr double kPageControlHeight = 20;
}

// The carousel's horizontal pager: it hands its taps to the carousel.
class CarouselScroll : public ScrollView {
public:
    CarouselScroll(Carousel *carousel) : ScrollView(carousel), m_carousel(carousel)
    {
        setObjectName(u"kit.Carousel.scroll"_s);
        // Paging makes a scroll stop on whole widths, so the offset ends at 0, w or 2w, which is
        // what settled reads.
        setPagingEnabled(true);
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
        setScrollsToTop(false);
    }

protected:
    // A tap anywhere, claimed by a subview or not, counts as a click on the current page; the
    // point and the flag are ignored.
    void tapped(const QPointF &, bool) override { m_carousel->clicked(); }

private:
    Carousel *m_carousel;
};

Carousel::Carousel(QWidget *parent) : View(parent)
{
    init();
}

Carousel::Carousel(const QRectF &frame, QWidget *parent) : View(parent)
{
    init();
    setFrame(frame);
}

Carousel::~Carousel()
{
    // Cancels the repeating auto-scroll, whose callback captures this carousel.
    m_autoScroll.cancel();
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void Carousel::init()
{
    setObjectName(u"kit.Carousel"_s);
    setClipsToBounds(true);
    m_scroll = new CarouselScroll(this);
    m_scroll->show();
    m_pageControl = new PageControl(this);
    connect(m_scroll, &ScrollView::didEndDecelerating, this, &Carousel::settled);
    connect(m_scroll, &ScrollView::didEndScrollingAnimation, this, &Carousel::settled);
    // A drag that will decelerate is left alone here, because didEndDecelerating reports its end
    // later.
    connect(m_scroll, &ScrollView::didEndDragging, this, [this](bool willDecelerate) {
        if (!willDecelerate)
            settled();
    });
}

void Carousel::setDataSource(CarouselDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void Carousel::reloadData()
{
    // A negative count from the data source is treated as 0, and so is having no data source.
    m_pages = m_dataSource ? std::max(0, m_dataSource->numberOfPages(this)) : 0;
    // Keeps the current page across a reload when it still exists; for example, page 7 with 5
    // pages left becomes 4.
    m_current = m_pages > 0 ? std::clamp(m_current, 0, m_pages - 1) : 0;
    m_pageControl->setNumberOfPages(m_pages);
    m_pageControl->setCurrentPage(m_current);
    loadSlots();
}

void Carousel::setCurrentPage(int page)
{
    if (m_pages <= 0)
        return;
    // Wraps any integer into [0, m_pages): with 5 pages, -1 gives ((-1 % 5) + 5) % 5 = 4, and 5
    // gives 0.
    const int wrapped = ((page % m_pages) + m_pages) % m_pages;
    if (wrapped == m_current)
        return;
    m_current = wrapped;
    m_pageControl->setCurrentPage(m_current);
    // Rebuilding the slots also recentres the scroll offset on the new current page.
    loadSlots();
    Q_EMIT currentPageChanged(m_current);
}

void Carousel::scrollToNextPage(bool animated)
{
    if (m_pages <= 1)
        return;
    if (!animated) {
        setCurrentPage(m_current + 1);
        return;
    }
    // Animates to the third slot. When the animation ends, settled sees x = 2w and advances the
    // page, which also sends currentPageChanged.
    m_scroll->setContentOffset(QPointF(2 * width(), 0), true);
}

QWidget *Carousel::currentPageView() const
{
    if (m_slots.isEmpty())
        return nullptr;
    // With neighbours the current page is the middle slot. The entry is nullptr if the data source
    // gave no view.
    return m_slots.size() == 1 ? m_slots[0] : m_slots[1];
}

void Carousel::setAutoScrollInterval(double seconds)
{
    // Negative intervals count as off.
    m_autoScrollInterval = std::max(0.0, seconds);
    m_autoScroll.cancel();
    if (m_autoScrollInterval <= 0)
        return;
    m_autoScroll = Clock::instance().every(this, m_autoScrollInterval, [this] {
        // Skips the tick while a finger is down, a drag is running or the scroller decelerates, so
        // an automatic move never fights a gesture.
        if (!m_scroll->isTracking() && !m_scroll->isDragging() && !m_scroll->isDecelerating())
            scrollToNextPage(true);
    });
}

void Carousel::loadSlots()
{
    // The data source hands out new views each time, so the old ones are deleted; a QPointer that
    // is already null deletes nothing.
    for (const auto &view : std::as_const(m_slots))
        delete view.data();
    m_slots.clear();
    if (m_dataSource && m_pages > 0) {
        QList<int> pages{m_current};
        if (m_pages > 1)
            pages = {(m_current - 1 + m_pages) % m_pages, m_current, (m_current + 1) % m_pages};
        // A data source call may destroy the carousel; the guard ends the loop before any member
        // is touched.
        QPointer<Carousel> self(this);
        for (int page : pages) {
            QWidget *view = m_dataSource->pageAtIndex(this, page);
            if (!self)
                return;
            if (view)
                m_scroll->addSubview(view);
            // A null view still takes a slot, so index 1 stays the current page.
            m_slots << QPointer<QWidget>(view);
        }
    }
    layoutSlots();
}

void Carousel::layoutSlots()
{
    const double w = width(), h = height();
    m_scroll->setFrame(QRectF(0, 0, w, h));
    m_scroll->setContentSize(QSizeF(w * m_slots.size(), h));
    for (int i = 0; i < m_slots.size(); ++i)
        if (QWidget *view = m_slots[i])
            kit::setFrame(view, QRectF(i * w, 0, w, h));
    // Starts on the middle slot when there are neighbours, so a drag either way reaches one.
    m_scroll->setContentOffset(QPointF(m_slots.size() > 1 ? w : 0, 0));
    // The page control is as wide as its dots plus 20 and sits at the bottom-right corner.
    const double dots = PageControl::widthForPages(m_pages) + 20;
    m_pageControl->setFrame(QRectF(w - dots, h - kPageControlHeight, dots, kPageControlHeight));
    m_pageControl->raise();
}

void Carousel::settled()
{
    // With a single slot there is nothing to shift; with a zero width every offset would look like
    // the left edge.
    if (m_slots.size() <= 1 || width() <= 0)
        return;
    const double x = m_scroll->contentOffset().x();
    // Half a point of slack catches offsets that stop a fraction short of 0 or 2w. A stop on the
    // middle slot keeps the page.
    if (x <= 0.5)
        setCurrentPage(m_current - 1);
    else if (x >= 2 * width() - 0.5)
        setCurrentPage(m_current + 1);
}

void Carousel::clicked()
{
    if (m_pages <= 0)
        return;
    const int page = m_current;
    // The delegate may destroy the carousel, so the page is copied first and pageClicked is
    // emitted only if the carousel still exists.
    QPointer<Carousel> self(this);
    if (m_delegate)
        m_delegate->didClickPage(this, page);
    if (self)
        Q_EMIT pageClicked(page);
}

void Carousel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // Slot frames, the content size and the offset all depend on the size, so each resize lays
    // them out again and recentres.
    layoutSlots();
}

} // namespace kit
