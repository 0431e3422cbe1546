#pragma once

#include "kit/core/Clock.h"
#include "kit/view/View.h"

namespace kit {

class ScrollView;

// Pull-to-refresh on a scroll view: pulling the content down past threshold() and letting go
// starts refreshing and emits valueChanged. That happens before the scroll view reports the end
// of the drag, so its delegate already sees isRefreshing(). While refreshing, the control keeps
// its band open above the content until endRefreshing().
class RefreshControl : public View {
    Q_OBJECT
public:
    // Attaches itself to the scroll view (replacing a control it had) and is owned by it.
    explicit RefreshControl(ScrollView *scrollView);
    ~RefreshControl() override;

    bool isRefreshing() const { return m_refreshing; }
    // From code: shows the spinner without emitting valueChanged.
    void beginRefreshing();
    void endRefreshing();

    ScrollView *scrollView() const;
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    static constexpr double kHeight = 60;
    double threshold() const { return kHeight; }
    // How far the content is pulled down past its top edge now.
    double pullDistance() const;

Q_SIGNALS:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ScrollView;
    double occupiedHeight() const { return m_refreshing ? kHeight : 0; }
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void setRefreshing(bool on);

    bool m_refreshing = false;
    double m_phase = 0;
    QColor m_tint = QColor(128, 128, 128);
    TimerHandle m_spin;
};

} // namespace kit
