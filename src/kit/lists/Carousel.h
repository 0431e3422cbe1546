#pragma once

#include "kit/core/Clock.h"
#include "kit/view/View.h"

#include <QPointer>

namespace kit {

class Carousel;
class PageControl;
class ScrollView;

class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual int numberOfPages(Carousel *carousel) = 0;
    // A new view for page index; the carousel owns it and may ask again for the same page.
    virtual QWidget *pageAtIndex(Carousel *carousel, int index) = 0;
};

class CarouselDelegate {
public:
    virtual ~CarouselDelegate() = default;
    virtual void didClickPage(Carousel *, int) {}
};

// A paging carousel that wraps around: dragged sideways (or auto-scrolled) it shows the next or
// previous page, from the last page on to the first and back. It holds the views of the current
// page and its two neighbours and asks its data source for them again whenever the page changes.
// A click anywhere on the page reports that page, also over a button that the page view holds.
// A page control at the bottom right shows where it is.
class Carousel : public View {
    Q_OBJECT
public:
    explicit Carousel(QWidget *parent = nullptr);
    explicit Carousel(const QRectF &frame, QWidget *parent = nullptr);
    ~Carousel() override;

    CarouselDataSource *dataSource() const { return m_dataSource; }
    // Loads the pages at once.
    void setDataSource(CarouselDataSource *dataSource);
    CarouselDelegate *delegate() const { return m_delegate; }
    void setDelegate(CarouselDelegate *delegate) { m_delegate = delegate; }

    void reloadData();
    int numberOfPages() const { return m_pages; }
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    // To the next page, as the auto-scroll does.
    void scrollToNextPage(bool animated = true);
    // The view that shows the current page now (nullptr without pages).
    QWidget *currentPageView() const;

    PageControl *pageControl() const { return m_pageControl; }
    // Seconds between automatic moves to the next page; 0 (the default) turns it off. A drag in
    // progress skips a move.
    void setAutoScrollInterval(double seconds);

Q_SIGNALS:
    void pageClicked(int index);
    void currentPageChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class CarouselScroll;
    void init();
    void loadSlots();
    void layoutSlots();
    void settled();
    void clicked();

    CarouselDataSource *m_dataSource = nullptr;
    CarouselDelegate *m_delegate = nullptr;
    ScrollView *m_scroll = nullptr;
    PageControl *m_pageControl = nullptr;
    QList<QPointer<QWidget>> m_slots; // previous, current, next; one slot for a single page
    int m_pages = 0;
    int m_current = 0;
    double m_autoScrollInterval = 0;
    TimerHandle m_autoScroll;
};

} // namespace kit
