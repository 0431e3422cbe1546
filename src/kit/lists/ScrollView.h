#pragma once

#include "kit/core/Clock.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/view/StatusBarScrollTarget.h"
#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

namespace kit {

class ScrollView;

// What a screen hears from a scroll view; every method is optional. The same events are also
// signals of ScrollView, for code that prefers connect.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view whose content (contentView(), of contentSize) moves under its bounds by contentOffset.
// The mouse drags it (press, move, release; a drag wins over a button it started on) and the
// wheel scrolls it; with bounces on it can be pulled past its edges and springs back on release.
// A wheel session counts as a drag too: it begins with the first wheel step and ends a quarter of
// a second after the last, so pull-to-refresh and load-more work with a wheel as well.
// There is no momentum: a drag ends where the mouse let go, then springs back or snaps to a page.
class ScrollView : public View, public StatusBarScrollTarget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~ScrollView() override;

    // The scrolling content; addSubview puts views there, in content coordinates.
    View *contentView() const { return m_content; }
    void addSubview(QWidget *view) override;

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    // Insets set by the owner; the refresh and load-more controls add their own space on top.
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF &inset);
    QMarginsF adjustedContentInset() const;
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // The part of the content under the bounds, in content coordinates.
    QRectF visibleContentRect() const;

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on);

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    void scrollToTop(bool animated = true) override;
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // The status-bar tap of the phone reaches the one visible scroll view of the window that
    // scrollsToTop (StatusBarScrollTarget::scrollToTopInWindow).
    bool takesStatusBarTap() const override { return isVisible() && m_scrollsToTop; }

    ScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }

    RefreshControl *refreshControl() const { return m_refreshControl; }
    LoadMoreControl *loadMoreControl() const { return m_loadMoreControl; }

    static constexpr double kAnimationDuration = 0.3;
    // A widget with this property true: presses on it or its children move no scroll view
    // around it.
    static constexpr const char *kBlocksScrollingProperty = "kitBlocksScrolling";

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    // Called after the offset, the content size or the bounds changed: subclasses place the
    // content that is near the visible rect here.
    virtual void layoutContent() {}
    // A press that no child took, at a point of the content.
    virtual void touchBegan(const QPointF &contentPoint) {}
    // The press became a drag (of this or an enclosing scroll view).
    virtual void touchCancelled() {}
    // A press and release without a drag, reported in a later turn of the main loop. unclaimed: no
    // child took the press (a button did not).
    virtual void tapped(const QPointF &contentPoint, bool unclaimed) {}
    // Where a drag ending at offset comes to rest; by default inside the edges, on a page when paging.
    virtual QPointF restingOffset(const QPointF &offset) const;

    // The offset moved inside the edges.
    QPointF clampedOffset(const QPointF &offset) const;

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class ScrollGesture;
    friend class RefreshControl;
    friend class LoadMoreControl;

    void init();
    bool canScroll(Qt::Orientation orientation) const;
    QPointF rubberBanded(const QPointF &offset) const;
    void applyOffset(const QPointF &offset);
    void updateContentGeometry();
    void layoutAttachments();
    void flashIndicators();
    void hideIndicatorsAfter(double seconds);
    void stopAnimation();

    // Driven by the gesture filter and the wheel.
    void gestureBegan();
    void touchEnded();
    void beginDragging();
    void dragTo(const QPointF &offset);
    void endDragging();
    void settle(const QPointF &target, bool emitDecelerating);

    void setRefreshControl(RefreshControl *control);
    void setLoadMoreControl(LoadMoreControl *control);
    void controlsChangedInsets();

    View *m_content = nullptr;
    View *m_verticalIndicator = nullptr;
    View *m_horizontalIndicator = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    QMarginsF m_inset;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_scrollsToTop = true;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_pressReached = false;
    bool m_dragVertical = true;
    bool m_dragHorizontal = false;
    QPointF m_dragStartOffset;
    bool m_wheelSession = false;
    TimerHandle m_wheelEnd;
    TimerHandle m_indicatorHide;
    double m_indicatorHideAt = 0; // on the clock's monotonic time
    Tween m_animation;

    ScrollViewDelegate *m_delegate = nullptr;
    QPointer<RefreshControl> m_refreshControl;
    QPointer<LoadMoreControl> m_loadMoreControl;
};

} // namespace kit
