#include "kit/lists/ScrollView.h"

#include "kit/core/Context.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kRubberBand = 0.5;   // content follows the mouse at half speed past an edge
constexpr double kDragThreshold = 10; // points the mouse moves before a press becomes a drag
constexpr double kWheelStep = 40;     // points per wheel notch
constexpr double kWheelMaxOverscroll = 120;
constexpr double kWheelSessionEnd = 0.25;
constexpr double kIndicatorLinger = 0.5;
constexpr double kIndicatorThickness = 3;
constexpr double kPagingBias = 0.15; // of a page, dragged past which a drag turns the page

double rubber(double value, double low, double high, bool bounce)
{
    if (value < low)
        return bounce ? low - (low - value) * kRubberBand : low;
    if (value > high)
        return bounce ? high + (value - high) * kRubberBand : high;
    return value;
}

double unrubber(double value, double low, double high)
{
    if (value < low)
        return low - (low - value) / kRubberBand;
    if (value > high)
        return high + (value - high) / kRubberBand;
    return value;
}
} // namespace

// One filter on the application sees every mouse event before any widget does, so a drag that
// starts on a button (which takes the press) still scrolls the scroll views around it, and the
// button is told its touch ended outside. Qt hands a press that nobody takes from child to parent
// as copies of one event; they share type, time stamp and position, and are handled once.
class ScrollGesture : public QObject {
public:
    // Every new scroll view puts the filter in front of the application's others again: a
    // container's own pan (the drawer's) made after the first scroll view would otherwise see a
    // drag first and take it from the scroll views inside it. That is done in the next turn, as a
    // view may be made while the application's filters are being run.
    static void ensureInstalled()
    {
        if (!qApp)
            return;
        Context &context = Context::current();
        const bool made = context.existing<ScrollGesture>();
        ScrollGesture *instance = &context.service<ScrollGesture>();
        if (!made || instance->m_frontQueued)
            return;
        instance->m_frontQueued = true;
        QMetaObject::invokeMethod(
            instance,
            [instance] {
                instance->m_frontQueued = false;
                qApp->installEventFilter(instance);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
        }
        if (m_cancelling || !watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Key key{event->type(), mouse->timestamp(), mouse->globalPosition()};
        if (key == m_lastKey)
            return m_lastResult;
        m_lastKey = key;
        m_lastResult = handle(static_cast<QWidget *>(watched), mouse);
        return m_lastResult;
    }

private:
    friend class Context;
    // A service of the current context.
    ScrollGesture() { qApp->installEventFilter(this); }

    struct Key {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF global;
        bool operator==(const Key &) const = default;
    };

    bool handle(QWidget *target, QMouseEvent *event)
    {
        // A quick second click arrives as a double click: it is a press all the same.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (event->button() != Qt::LeftButton)
                return false;
            begin(target, event->globalPosition());
            return false;
        }
        if (m_chain.isEmpty())
            return false;
        if (event->type() == QEvent::MouseMove)
            return move(event);
        if (event->button() != Qt::LeftButton)
            return false;
        // Not the user's release: another gesture took the touch and ends it for the widgets
        // under it. The touch is cancelled; it never counts as a tap.
        if (!event->spontaneous() && !m_active) {
            cancel();
            return false;
        }
        return release(event);
    }

    void begin(QWidget *target, const QPointF &global)
    {
        reset();
        for (QWidget *w = target; w; w = w->parentWidget()) {
            // A view that stands in front of its scroll view (a progress HUD) keeps it still.
            if (w->property(ScrollView::kBlocksScrollingProperty).toBool())
                break;
            if (auto *scroll = qobject_cast<ScrollView *>(w))
                if (scroll->isEnabled() && scroll->isVisible())
                    m_chain << QPointer<ScrollView>(scroll);
            if (w->isWindow())
                break;
        }
        if (m_chain.isEmpty())
            return;
        m_firstReceiver = target;
        m_start = global;
        for (auto &scroll : m_chain)
            scroll->gestureBegan();
    }

    bool move(QMouseEvent *event)
    {
        if (!(event->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = event->globalPosition() - m_start;
        if (!m_active) {
            if (m_movedAway || std::hypot(delta.x(), delta.y()) < kDragThreshold)
                return false;
            m_movedAway = true;
            const Qt::Orientation axis = std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
            for (auto &scroll : m_chain) {
                if (scroll && scroll->canScroll(axis)) {
                    m_active = scroll;
                    break;
                }
            }
            if (!m_active)
                return false;
            cancelTouches();
            m_active->beginDragging();
        }
        if (!m_active) {
            reset();
            return false;
        }
        m_active->dragTo(m_active->m_dragStartOffset - delta);
        return true;
    }

    bool release(QMouseEvent *event)
    {
        if (m_active) {
            QPointer<ScrollView> active = m_active;
            reset();
            active->endDragging();
            return true;
        }
        if (!m_movedAway) {
            const QPointF global = event->globalPosition();
            QList<std::pair<QPointer<ScrollView>, bool>> taps;
            for (const auto &scroll : std::as_const(m_chain)) {
                if (!scroll)
                    continue;
                taps.append({scroll, scroll->m_pressReached});
                scroll->m_tracking = false;
                scroll->touchEnded();
            }
            reset();
            // After the release has reached its widget: what a tap starts may delete that widget.
            mainAsync([taps, global] {
                for (const auto &[scroll, unclaimed] : taps)
                    if (scroll)
                        scroll->tapped(scroll->contentView()->mapFromGlobal(global), unclaimed);
            });
            return false;
        }
        cancel();
        return false;
    }

    void cancel()
    {
        for (const auto &scroll : std::as_const(m_chain))
            if (scroll) {
                scroll->m_tracking = false;
                scroll->touchCancelled();
            }
        reset();
    }

    // The press turned into a drag: highlights go, and a child that took the press gets a release
    // far outside itself, which ends its touch without an action.
    void cancelTouches()
    {
        bool claimedByChild = true;
        for (auto &scroll : m_chain) {
            if (!scroll)
                continue;
            if (scroll->m_pressReached)
                claimedByChild = false;
            scroll->touchCancelled();
        }
        if (claimedByChild && m_firstReceiver && !qobject_cast<ScrollView *>(m_firstReceiver)) {
            const QPointF far(-100000, -100000);
            QMouseEvent cancel(QEvent::MouseButtonRelease, far, m_firstReceiver->mapToGlobal(far), Qt::LeftButton,
                               Qt::NoButton, Qt::NoModifier);
            m_cancelling = true;
            QApplication::sendEvent(m_firstReceiver, &cancel);
            m_cancelling = false;
        }
    }

    void reset()
    {
        m_chain.clear();
        m_active = nullptr;
        m_firstReceiver = nullptr;
        m_movedAway = false;
    }

    QList<QPointer<ScrollView>> m_chain; // innermost first
    QPointer<ScrollView> m_active;
    QPointer<QWidget> m_firstReceiver;
    QPointF m_start;
    bool m_movedAway = false;
    bool m_cancelling = false;
    bool m_frontQueued = false;
    Key m_lastKey;
    bool m_lastResult = false;
};

ScrollView::ScrollView(QWidget *parent) : View(parent)
{
    init();
}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent) : View(parent)
{
    init();
    setFrame(frame);
}

ScrollView::~ScrollView()
{
    m_delegate = nullptr;
    m_animation.cancel();
}

void ScrollView::init()
{
    ScrollGesture::ensureInstalled();
    m_content = new View(this);
    m_content->setObjectName(u"kit.ScrollView.content"_s);
    m_content->show();
    m_verticalIndicator = new View(this);
    m_verticalIndicator->setObjectName(u"kit.ScrollView.verticalIndicator"_s);
    m_horizontalIndicator = new View(this);
    m_horizontalIndicator->setObjectName(u"kit.ScrollView.horizontalIndicator"_s);
    for (View *indicator : {m_verticalIndicator, m_horizontalIndicator}) {
        indicator->setBackgroundColor(QColor(0, 0, 0, 115));
        indicator->setCornerRadius(kIndicatorThickness / 2);
        indicator->setUserInteractionEnabled(false);
        indicator->hide();
    }
    updateContentGeometry();
}

void ScrollView::addSubview(QWidget *view)
{
    m_content->addSubview(view);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    const QSizeF clean(std::max(0.0, size.width()), std::max(0.0, size.height()));
    if (clean == m_contentSize)
        return;
    m_contentSize = clean;
    updateContentGeometry();
    layoutAttachments();
    layoutContent();
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopAnimation();
    if (!animated || offset == m_offset) {
        applyOffset(offset);
        return;
    }
    const QPointF from = m_offset;
    m_animation = Tween::run(
        this, kAnimationDuration, AnimationCurve::EaseOut,
        [this, from, offset](double t) { applyOffset(from + (offset - from) * t); },
        [this] {
            if (m_delegate)
                m_delegate->scrollViewDidEndScrollingAnimation(this);
            Q_EMIT didEndScrollingAnimation();
        });
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    m_inset = inset;
    updateContentGeometry();
    layoutAttachments();
}

QMarginsF ScrollView::adjustedContentInset() const
{
    QMarginsF inset = m_inset;
    if (m_refreshControl)
        inset.setTop(inset.top() + m_refreshControl->occupiedHeight());
    if (m_loadMoreControl)
        inset.setBottom(inset.bottom() + m_loadMoreControl->occupiedHeight());
    return inset;
}

QPointF ScrollView::minimumContentOffset() const
{
    const QMarginsF inset = adjustedContentInset();
    return QPointF(-inset.left(), -inset.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    const QMarginsF inset = adjustedContentInset();
    const QPointF low = minimumContentOffset();
    return QPointF(std::max(low.x(), m_contentSize.width() + inset.right() - width()),
                   std::max(low.y(), m_contentSize.height() + inset.bottom() - height()));
}

QRectF ScrollView::visibleContentRect() const
{
    return QRectF(m_offset, QSizeF(size()));
}

void ScrollView::setShowsVerticalScrollIndicator(bool on)
{
    m_showsVerticalIndicator = on;
    if (!on)
        m_verticalIndicator->hide();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    m_showsHorizontalIndicator = on;
    if (!on)
        m_horizontalIndicator->hide();
}

void ScrollView::scrollToTop(bool animated)
{
    setContentOffset(QPointF(m_offset.x(), minimumContentOffset().y()), animated);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    QPointF target = m_offset;
    const QRectF visible = visibleContentRect();
    if (rect.bottom() > visible.bottom())
        target.setY(rect.bottom() - height());
    if (rect.top() < target.y())
        target.setY(rect.top());
    if (rect.right() > visible.right())
        target.setX(rect.right() - width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    setContentOffset(clampedOffset(target), animated);
}

bool ScrollView::canScroll(Qt::Orientation orientation) const
{
    if (!m_scrollEnabled)
        return false;
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    if (orientation == Qt::Vertical)
        return high.y() > low.y() || (m_bounces && m_alwaysBounceVertical);
    return high.x() > low.x() || (m_bounces && m_alwaysBounceHorizontal);
}

QPointF ScrollView::clampedOffset(const QPointF &offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), low.x(), high.x()), std::clamp(offset.y(), low.y(), high.y()));
}

QPointF ScrollView::rubberBanded(const QPointF &offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return QPointF(rubber(offset.x(), low.x(), high.x(), m_bounces), rubber(offset.y(), low.y(), high.y(), m_bounces));
}

QPointF ScrollView::restingOffset(const QPointF &offset) const
{
    if (!m_pagingEnabled || width() <= 0 || height() <= 0)
        return clampedOffset(offset);
    const QPointF start = clampedOffset(m_dragStartOffset);
    auto page = [](double value, double from, double pageSize) {
        const double startPage = std::round(from / pageSize);
        const double now = value / pageSize;
        if (now > startPage + kPagingBias)
            return (startPage + 1) * pageSize;
        if (now < startPage - kPagingBias)
            return (startPage - 1) * pageSize;
        return startPage * pageSize;
    };
    return clampedOffset(QPointF(page(offset.x(), start.x(), width()), page(offset.y(), start.y(), height())));
}

void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    updateContentGeometry();
    layoutAttachments();
    layoutContent();
    flashIndicators();
    if (m_refreshControl)
        m_refreshControl->scrollViewDidScroll();
    if (m_loadMoreControl)
        m_loadMoreControl->scrollViewDidScroll();
    QPointer<ScrollView> self(this);
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    if (self)
        Q_EMIT didScroll();
}

void ScrollView::updateContentGeometry()
{
    // The content widget is at least as big as the bounds so that views a screen adds at fixed
    // places (an empty-list label) show even while the content is short.
    const QSizeF size(std::max(m_contentSize.width(), double(width())),
                      std::max(m_contentSize.height(), double(height())));
    m_content->setFrame(QRectF(-m_offset, size));
}

void ScrollView::layoutAttachments()
{
    if (m_refreshControl) {
        const double h = m_refreshControl->frame().height();
        m_refreshControl->setFrame(QRectF(0, -m_offset.y() - h, width(), h));
    }
    if (m_loadMoreControl) {
        const double h = m_loadMoreControl->frame().height();
        m_loadMoreControl->setFrame(QRectF(0, -m_offset.y() + m_contentSize.height(), width(), h));
        m_loadMoreControl->setVisible(m_loadMoreControl->isOn());
    }
}

void ScrollView::flashIndicators()
{
    const double w = width(), h = height();
    const bool vertical = m_showsVerticalIndicator && m_contentSize.height() > h && h > 0;
    const bool horizontal = m_showsHorizontalIndicator && m_contentSize.width() > w && w > 0;
    if (vertical) {
        const double length = std::max(20.0, h * h / m_contentSize.height());
        const double travel = h - length;
        const double range = m_contentSize.height() - h;
        const double y = std::clamp(m_offset.y() / range, 0.0, 1.0) * travel;
        m_verticalIndicator->setFrame(QRectF(w - kIndicatorThickness - 2, y, kIndicatorThickness, length));
        m_verticalIndicator->show();
        m_verticalIndicator->raise();
    }
    if (horizontal) {
        const double length = std::max(20.0, w * w / m_contentSize.width());
        const double travel = w - length;
        const double range = m_contentSize.width() - w;
        const double x = std::clamp(m_offset.x() / range, 0.0, 1.0) * travel;
        m_horizontalIndicator->setFrame(QRectF(x, h - kIndicatorThickness - 2, length, kIndicatorThickness));
        m_horizontalIndicator->show();
        m_horizontalIndicator->raise();
    }
    if (!vertical && !horizontal)
        return;
    // One timer at a time: a flash moves the hiding time on, and the timer, when it comes early,
    // waits out the rest, so scrolling does not make and drop a timer at every step.
    m_indicatorHideAt = Clock::instance().monotonic() + kIndicatorLinger;
    if (!m_indicatorHide.isActive())
        hideIndicatorsAfter(kIndicatorLinger);
}

void ScrollView::hideIndicatorsAfter(double seconds)
{
    m_indicatorHide = kit::after(this, seconds, [this] {
        const double left = m_indicatorHideAt - Clock::instance().monotonic();
        if (left > 1e-6) {
            hideIndicatorsAfter(left);
            return;
        }
        if (m_dragging || m_decelerating) {
            flashIndicators();
            return;
        }
        m_verticalIndicator->hide();
        m_horizontalIndicator->hide();
    });
}

void ScrollView::stopAnimation()
{
    m_animation.cancel();
    m_decelerating = false;
}

void ScrollView::gestureBegan()
{
    m_tracking = true;
    m_pressReached = false;
    // A touch catches a moving view where it is; the drag that may follow starts from there.
    if (m_animation.isRunning())
        stopAnimation();
}

void ScrollView::touchEnded()
{
    // A touch that caught a moving view and let go without dragging lets it come to rest.
    m_dragStartOffset = m_offset;
    const QPointF target = restingOffset(m_offset);
    if (target != m_offset)
        settle(target, true);
}

void ScrollView::beginDragging()
{
    stopAnimation();
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    // The drag works on unbanded offsets, so a view caught past its edge does not jump.
    m_dragStartOffset = QPointF(unrubber(m_offset.x(), low.x(), high.x()), unrubber(m_offset.y(), low.y(), high.y()));
    m_dragVertical = canScroll(Qt::Vertical);
    m_dragHorizontal = canScroll(Qt::Horizontal);
    m_dragging = true;
    QPointer<ScrollView> self(this);
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
    if (self)
        Q_EMIT willBeginDragging();
}

void ScrollView::dragTo(const QPointF &offset)
{
    if (!m_dragging)
        return;
    const QPointF banded = rubberBanded(offset);
    applyOffset(QPointF(m_dragHorizontal ? banded.x() : m_offset.x(), m_dragVertical ? banded.y() : m_offset.y()));
}

void ScrollView::endDragging()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_tracking = false;
    m_wheelSession = false;
    m_wheelEnd.cancel();
    QPointer<ScrollView> self(this);
    // The controls decide first, so that a delegate asking isRefreshing in its end-of-drag
    // callback already sees a refresh that this release started.
    if (m_refreshControl)
        m_refreshControl->scrollViewDidEndDragging();
    if (!self)
        return;
    if (m_loadMoreControl)
        m_loadMoreControl->scrollViewDidEndDragging();
    if (!self)
        return;
    const QPointF target = restingOffset(m_offset);
    const bool willDecelerate = target != m_offset;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, willDecelerate);
    if (!self)
        return;
    Q_EMIT didEndDragging(willDecelerate);
    if (!self)
        return;
    if (willDecelerate)
        settle(restingOffset(m_offset), true);
}

void ScrollView::settle(const QPointF &target, bool emitDecelerating)
{
    m_animation.cancel();
    if (target == m_offset)
        return;
    m_decelerating = emitDecelerating;
    const QPointF from = m_offset;
    m_animation = Tween::run(
        this, kAnimationDuration, AnimationCurve::EaseOut,
        [this, from, target](double t) { applyOffset(from + (target - from) * t); },
        [this, emitDecelerating] {
            m_decelerating = false;
            QPointer<ScrollView> self(this);
            if (emitDecelerating) {
                if (m_delegate)
                    m_delegate->scrollViewDidEndDecelerating(this);
                if (self)
                    Q_EMIT didEndDecelerating();
            }
        });
}

void ScrollView::setRefreshControl(RefreshControl *control)
{
    if (m_refreshControl && m_refreshControl != control)
        m_refreshControl->deleteLater();
    m_refreshControl = control;
    if (control) {
        control->setParent(this);
        control->show();
        control->stackUnder(m_content);
    }
    layoutAttachments();
}

void ScrollView::setLoadMoreControl(LoadMoreControl *control)
{
    if (m_loadMoreControl && m_loadMoreControl != control)
        m_loadMoreControl->deleteLater();
    m_loadMoreControl = control;
    if (control) {
        control->setParent(this);
        control->show();
        control->stackUnder(m_content);
    }
    layoutAttachments();
}

void ScrollView::controlsChangedInsets()
{
    layoutAttachments();
    if (m_dragging)
        return;
    const QPointF target = clampedOffset(m_offset);
    if (target != m_offset)
        settle(target, false);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    updateContentGeometry();
    layoutAttachments();
    layoutContent();
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    // Reached only when no child took the press: the content itself was touched.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressReached = true;
    touchBegan(m_content->mapFromGlobal(event->globalPosition()));
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelStep
                                                 : QPointF(event->pixelDelta());
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPointF(delta.y(), delta.x());
    const Qt::Orientation axis = std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
    if (delta.isNull() || !canScroll(axis) || (m_dragging && !m_wheelSession)) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_wheelSession) {
        m_wheelSession = true;
        beginDragging();
        m_dragStartOffset = m_offset;
    }
    // The wheel moves the offset it would have had without the spring, so reversing the wheel
    // at an edge comes straight back.
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    QPointF raw(unrubber(m_offset.x(), low.x(), high.x()), unrubber(m_offset.y(), low.y(), high.y()));
    raw -= delta;
    const double limit = kWheelMaxOverscroll / kRubberBand;
    raw.setX(std::clamp(raw.x(), low.x() - limit, high.x() + limit));
    raw.setY(std::clamp(raw.y(), low.y() - limit, high.y() + limit));
    dragTo(raw);
    m_wheelEnd.cancel();
    m_wheelEnd = kit::after(this, kWheelSessionEnd, [this] { endDragging(); });
}

} // namespace kit
