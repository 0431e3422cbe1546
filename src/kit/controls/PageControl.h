#pragma once

#include "kit/view/View.h"

namespace kit {

// A row of dots, one per page, the current one brighter. It only shows; it takes no touches.
class PageControl : public View {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    // The width the dots of that many pages take.
    static double widthForPages(int pages);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateVisibility();

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = true;
    QColor m_tint = QColor(255, 255, 255, 90);
    QColor m_currentTint = Qt::white;
};

} // namespace kit
