/*
 * A container that shows a centre screen over a left drawer, opening by sliding the centre right
 * by the drawer's width. Every open, close, drag and child swap ends in settle and moveCenter.
 * m_openSide changes at once, while the centre's frame follows by animation or drag. An
 * application-wide event filter turns raw mouse presses, moves and releases inside the root view
 * into drags and taps, using the gesture masks. m_moveSerial increases on each move, so a
 * completion of a move replaced by a later one reports false. The drawer screen gets its
 * appearance callbacks from this code as it opens and closes.
 */
#include "kit/screens/DrawerController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/view/Animation.h"
#include "kit/screens/NavigationBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

namespace kit {

namespace {
// How much of a pull past the drawer's width shows while stretching.
constexpr double kStretchResistance = 0.25;
} // namespace

DrawerController::DrawerController(QObject *parent) : ViewController(parent)
{
    // Installed on the application rather than on the root view, so presses on any descendant
    // widget reach mouseEvent before the widget sees them.
    qApp->installEventFilter(this);
}

DrawerController::DrawerController(ViewController *center, ViewController *left, QObject *parent)
    : DrawerController(parent)
{
    setCenterViewController(center);
    setLeftDrawerViewController(left);
}

DrawerController::~DrawerController()
{
    qApp->removeEventFilter(this);
}

void DrawerController::loadView()
{
    auto *root = new View(QRectF(QPointF(0, 0), DeviceProfile::current().screenSize));
    root->setBackgroundColor(Qt::black);
    setView(root);
}

// The drawer is placed first so that placeCenter's raise leaves the centre on top.
void DrawerController::loadChildViews()
{
    placeLeft();
    placeCenter();
    layout();
}

void DrawerController::setMaximumLeftDrawerWidth(double width)
{
    // Negative widths clamp to 0; layout moves an open centre to the new width at once unless it
    // is animating or being dragged.
    m_maximumLeftDrawerWidth = std::max(0.0, width);
    layout();
}

void DrawerController::setGestureShouldRecognizeTouch(std::function<bool(DrawerController *, QPointF)> decide)
{
    m_customGesture = std::move(decide);
}

double DrawerController::visibleLeftDrawerWidth() const
{
    if (!m_center || !m_center->isViewLoaded())
        return 0;
    // The centre's x is the visible drawer width; a centre dragged left of 0 counts as 0.
    return std::max(0.0, m_center->view()->geometry().x() + 0.0);
}

void DrawerController::setCenterViewController(ViewController *controller)
{
    if (controller == m_center)
        return;
    QPointer<ViewController> old = m_center;
    // Captured once so the old and new controllers get matching begin and end calls, even if the
    // on-screen state changes before the deferred block runs.
    const bool onScreen = isOnScreen();
    if (old) {
        if (onScreen)
            old->beginAppearanceTransition(false, false);
        takeOutView(old);
    }
    m_center = controller;
    if (controller)
        addChildViewController(controller);
    placeCenter();
    layout();
    if (controller && onScreen)
        controller->beginAppearanceTransition(true, false);
    QPointer<ViewController> now(controller);
    // Both ends go through mainAsync and are held through QPointer, so a controller deleted in
    // between is skipped.
    mainAsync(this, [old, now, onScreen] {
        if (onScreen && old)
            old->endAppearanceTransition();
        if (onScreen && now)
            now->endAppearanceTransition();
    });
    // The old controller leaves its parent only after the new one is installed and its transition
    // has begun.
    if (old)
        old->removeFromParentViewController();
}

void DrawerController::setLeftDrawerViewController(ViewController *controller)
{
    if (controller == m_left)
        return;
    QPointer<ViewController> old = m_left;
    const bool wasOpen = isOpen();
    if (old) {
        if (wasOpen) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        takeOutView(old);
    }
    m_left = controller;
    if (controller)
        addChildViewController(controller);
    placeLeft();
    // Removing an open drawer closes at once: bumping the serial makes any pending move report
    // unfinished, and layout puts the centre back at x 0.
    if (wasOpen && !controller) {
        m_openSide = DrawerSide::None;
        ++m_moveSerial;
        layout();
    } else if (wasOpen && controller && isOnScreen()) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
    if (old)
        old->removeFromParentViewController();
}

void DrawerController::placeCenter()
{
    if (!m_center || !isViewLoaded())
        return;
    View *center = m_center->view();
    if (center->parentWidget() != view())
        view()->addSubview(center);
    center->show();
    center->raise();
}

void DrawerController::placeLeft()
{
    if (!m_left || !isViewLoaded())
        return;
    // Shown while open, or while being dragged out from closed.
    const bool shown = isOpen() || m_dragging;
    // Nothing of a closed drawer is seen: its screen is built when it first opens or is dragged out.
    if (!shown && !m_left->isViewLoaded())
        return;
    View *left = m_left->view();
    if (left->parentWidget() != view())
        view()->addSubview(left);
    left->setVisible(shown);
    // The drawer stays behind the centre, so only the strip the centre uncovers is seen.
    if (m_center && m_center->isViewLoaded())
        left->stackUnder(m_center->view());
}

void DrawerController::layout()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    if (m_left && m_left->isViewLoaded() && m_left->view()->parentWidget() == view())
        setFrame(m_left->view(), QRectF(0, 0, m_maximumLeftDrawerWidth, bounds.height()));
    // The drawer always spans x 0 to maximumLeftDrawerWidth. The centre is left alone while
    // animating or dragged so layout does not fight the motion; otherwise an open drawer of width
    // 280 puts it at x 280.
    if (m_center && m_center->isViewLoaded() && !Animation::isAnimating(m_center->view()) && !m_dragging)
        setFrame(m_center->view(), QRectF(isOpen() ? m_maximumLeftDrawerWidth : 0, 0, bounds.width(), bounds.height()));
}

bool DrawerController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (isViewLoaded() && watched == view())
            layout();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // m_sendingCancel keeps the synthetic release that mouseEvent sends to the press target
        // from being handled as a real one.
        if (!m_sendingCancel && watched->isWidgetType())
            return mouseEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return ViewController::eventFilter(watched, event);
}

void DrawerController::moveCenter(double x, bool animated, std::function<void(bool)> done)
{
    // Each call takes a new serial; done gets true only if no later move, drag or drawer removal
    // has bumped it by the time this one ends.
    const quint64 serial = ++m_moveSerial;
    auto finish = guard(this, [this, serial, done = std::move(done)](bool finished) {
        if (done)
            done(finished && serial == m_moveSerial);
    });
    if (!isViewLoaded() || !m_center) {
        // With nothing to move, the completion still runs through mainAsync rather than inside
        // this call.
        mainAsync(this, [finish] { finish(true); });
        return;
    }
    View *center = m_center->view();
    const QRectF target(x, 0, view()->bounds().width(), view()->bounds().height());
    if (animated) {
        Animation::animate(this, kTransitionDuration, 0, AnimationCurve::EaseOut, [&] { setFrame(center, target); },
                           finish);
    } else {
        setFrame(center, target);
        mainAsync(this, [finish] { finish(true); });
    }
}

void DrawerController::openDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion)
{
    // Only a left drawer exists; any other side, or no drawer, reports false and changes nothing.
    if (side != DrawerSide::Left || !m_left) {
        if (completion)
            mainAsync([completion] { completion(false); });
        return;
    }
    settle(true, animated, std::move(completion));
}

void DrawerController::closeDrawer(bool animated, std::function<void(bool)> completion)
{
    settle(false, animated, std::move(completion));
}

void DrawerController::toggleDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion)
{
    if (isOpen())
        closeDrawer(animated, std::move(completion));
    else
        openDrawerSide(side, animated, std::move(completion));
}

void DrawerController::settle(bool open, bool animated, std::function<void(bool)> completion)
{
    // Opening with no drawer becomes a close.
    if (open && !m_left)
        open = false;
    // Set before the move, so isOpen reports the target side for the whole animation.
    m_openSide = open ? DrawerSide::Left : DrawerSide::None;
    QPointer<ViewController> left = m_left;
    if (left) {
        // An opening drawer is built, shown and framed before the centre starts to slide off it.
        if (open) {
            placeLeft();
            if (isViewLoaded())
                layout();
        }
        if (isOnScreen())
            left->beginAppearanceTransition(open, animated);
    }
    const bool onScreen = isOnScreen();
    // moveCenter runs this only while the drawer is there.
    moveCenter(open ? m_maximumLeftDrawerWidth : 0, animated,
               [this, left, open, onScreen, completion = std::move(completion)](bool finished) {
                   // A move taken over by a later one leaves the drawer to it.
                   if (finished && left) {
                       // The view is hidden only if it is still this controller's drawer, so a
                       // controller swapped out meanwhile is left alone.
                       if (!open && left->isViewLoaded() && left == m_left)
                           left->view()->hide();
                       if (onScreen)
                           left->endAppearanceTransition();
                   }
                   if (completion)
                       completion(finished);
               });
}

QList<ViewController *> DrawerController::childViewControllersForAppearance() const
{
    QList<ViewController *> shown;
    if (m_center)
        shown.append(m_center);
    // A closed drawer is left out, so it gets no appearance callbacks from the parent.
    if (m_left && isOpen())
        shown.append(m_left);
    return shown;
}

bool DrawerController::onNavigationBar(QWidget *target) const
{
    for (QWidget *w = target; w; w = w->parentWidget())
        if (qobject_cast<NavigationBar *>(w))
            return true;
    return false;
}

bool DrawerController::onBarButton(QWidget *target) const
{
    if (!onNavigationBar(target))
        return false;
    // The first button or Control found between the target and the bar decides. A disabled one
    // returns false, so an open drawer swallows that press.
    for (QWidget *w = target; w && !qobject_cast<NavigationBar *>(w); w = w->parentWidget())
        if (w->inherits("QAbstractButton") || w->inherits("kit::Control"))
            return w->isEnabled();
    return false;
}

bool DrawerController::openGestureAllowed(QWidget *target, QPointF at) const
{
    if (!m_left)
        return false;
    // The press position measured from the centre's left edge. For example, with the drawer closed
    // a press at x 15 is inside the 20-wide bezel, while one at x 25 is not.
    const double inCenter = at.x() - visibleLeftDrawerWidth();
    if (m_openMask.testFlag(OpenDrawerGestureMode::PanningCenterView))
        return true;
    if (m_openMask.testFlag(OpenDrawerGestureMode::PanningNavigationBar) && onNavigationBar(target))
        return true;
    if (m_openMask.testFlag(OpenDrawerGestureMode::BezelPanningCenterView) && inCenter >= 0 && inCenter < kBezelRange)
        return true;
    // Custom is tried only after the other enabled modes have declined.
    if (m_openMask.testFlag(OpenDrawerGestureMode::Custom) && m_customGesture)
        return m_customGesture(const_cast<DrawerController *>(this), at);
    return false;
}

bool DrawerController::closePanAllowed(QWidget *target, QPointF at, Press where) const
{
    // Presses on the drawer only ever pan it closed; taps there are not handled.
    if (where == Press::Drawer)
        return m_closeMask.testFlag(CloseDrawerGestureMode::PanningDrawerView);
    const double inCenter = at.x() - visibleLeftDrawerWidth();
    if (m_closeMask.testFlag(CloseDrawerGestureMode::PanningCenterView))
        return true;
    if (m_closeMask.testFlag(CloseDrawerGestureMode::PanningNavigationBar) && onNavigationBar(target))
        return true;
    if (m_closeMask.testFlag(CloseDrawerGestureMode::BezelPanningCenterView) && inCenter >= 0 &&
        inCenter < kBezelRange)
        return true;
    if (m_closeMask.testFlag(CloseDrawerGestureMode::Custom) && m_customGesture)
        return m_customGesture(const_cast<DrawerController *>(this), at);
    return false;
}

bool DrawerController::mouseEvent(QWidget *target, QMouseEvent *event)
{
    if (!isViewLoaded() || !m_center || !m_center->isViewLoaded())
        return false;
    View *root = view();
    // The filter sees the whole application; only widgets inside this root view count.
    if (target != root && !root->isAncestorOf(target))
        return false;
    const QPointF at = target->mapTo(root, event->position());
    View *center = m_center->view();
    QWidget *left = m_left && m_left->isViewLoaded() ? m_left->view() : nullptr;

    if (event->type() == QEvent::MouseButtonPress) {
        // Only the left button starts tracking, and a second press during a tracked one is
        // ignored.
        if (event->button() != Qt::LeftButton || m_press != Press::None)
            return false;
        Press where = Press::None;
        if (target == center || center->isAncestorOf(target))
            where = Press::Center;
        else if (left && (target == left || left->isAncestorOf(target)))
            where = Press::Drawer;
        // The drawer is only pressable when open; a press outside both views is not tracked.
        if (where == Press::None || (where == Press::Drawer && !isOpen()))
            return false;
        m_pressTarget = target;
        m_pressAt = at;
        m_pressCenterX = visibleLeftDrawerWidth();
        m_dragging = false;
        if (where == Press::Center && isOpen()) {
            // An open drawer leaves the centre only its navigation bar's buttons.
            if (onBarButton(target))
                return false;
            // Every other press on the centre is consumed while the drawer is open, even if
            // neither a drag nor a tap is allowed.
            m_swallow = true;
            m_dragAllowed = closePanAllowed(target, at, where);
            m_tapAllowed = m_closeMask.testFlag(CloseDrawerGestureMode::TapCenterView) ||
                           (m_closeMask.testFlag(CloseDrawerGestureMode::TapNavigationBar) && onNavigationBar(target));
        } else {
            m_swallow = false;
            m_tapAllowed = false;
            m_dragAllowed = where == Press::Center ? openGestureAllowed(target, at) : closePanAllowed(target, at, where);
        }
        // Tracking continues only if a drag may start or the press was consumed.
        m_press = (m_dragAllowed || m_swallow) ? where : Press::None;
        // Consuming the press keeps it from the centre's widgets; otherwise they get it as usual.
        return m_swallow;
    }

    if (m_press == Press::None)
        return false;

    if (event->type() == QEvent::MouseMove) {
        const QPointF delta = at - m_pressAt;
        if (!m_dragging) {
            // A drag starts after 10 units horizontally, and only if horizontal movement exceeds
            // vertical.
            if (m_dragAllowed && std::abs(delta.x()) >= kPanThreshold && std::abs(delta.x()) > std::abs(delta.y())) {
                m_dragging = true;
                if (!m_swallow && m_pressTarget) {
                    // The press target loses the touch: a release far outside clicks nothing.
                    QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6),
                                       Qt::LeftButton, Qt::NoButton, event->modifiers());
                    m_sendingCancel = true;
                    QCoreApplication::sendEvent(m_pressTarget, &cancel);
                    m_sendingCancel = false;
                }
                beginDrag();
            } else if (!m_swallow && std::abs(delta.y()) >= kPanThreshold) {
                // A vertical drag belongs to whatever scrolls under it.
                m_press = Press::None;
                return false;
            } else {
                return m_swallow;
            }
        }
        // For example, with width 280 and stretching on, a centre pressed at 280 and pulled 100
        // right lands at 280 + 100 × 0.25 = 305; without stretching it stops at 280. It never goes
        // below 0.
        double x = m_pressCenterX + delta.x();
        const double max = m_maximumLeftDrawerWidth;
        if (x > max)
            x = m_shouldStretchDrawer ? max + (x - max) * kStretchResistance : max;
        x = std::max(0.0, x);
        setFrame(center, QRectF(x, 0, root->bounds().width(), root->bounds().height()));
        return true;
    }

    if (event->type() == QEvent::MouseButtonRelease) {
        m_press = Press::None;
        if (m_dragging) {
            m_dragging = false;
            // Ends with the centre's current x, including any stretch.
            endDrag(frameOf(center).x());
            return true;
        }
        if (m_swallow) {
            m_swallow = false;
            // Tap-to-close animates; a consumed press that may not tap just ends.
            if (m_tapAllowed)
                closeDrawer(true);
            return true;
        }
    }
    return false;
}

void DrawerController::beginDrag()
{
    // Bumping the serial makes a running settle's completion report false; stopping its animation
    // hands the centre to the drag.
    ++m_moveSerial;
    if (m_center && m_center->isViewLoaded())
        Animation::removeAllAnimations(m_center->view());
    if (!isOpen() && m_left) {
        placeLeft();
        layout();
        // Dragging out from closed starts the drawer's appear transition, which settle ends or
        // reverses.
        if (isOnScreen())
            m_left->beginAppearanceTransition(true, true);
    }
}

void DrawerController::endDrag(double x)
{
    // Settles open at half the width or more: with width 280, x 140 opens and 139 closes. A
    // stretched x such as 305 opens and settles back at 280.
    settle(x >= m_maximumLeftDrawerWidth / 2, true, {});
}

} // namespace kit
