#pragma once

#include "kit/view/View.h"

namespace kit {

// A row of dots, one per page, the current one brighter; hidden for a single page. It only
// shows; it takes no touches.
class PageControl : public View {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    // The width the dots of that many pages take.
    static double widthForPages(int pages);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateVisibility();

    int m_pages = 0;
    int m_current = 0;
};

} // namespace kit
