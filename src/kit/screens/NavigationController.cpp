/*
 * Keeps a stack of entries (a guarded screen pointer plus a tab-bar flag) and drives the
 * navigation bar, the status-bar backdrop and the top screen's view from it. A deleted screen
 * leaves a null entry, and prune drops those before the stack is read or changed. Push, pop,
 * pop-to and setViewControllers first finish any running transition, then change the stack at
 * once. Work that must wait for the slide goes to the transition callback: ending appearance
 * transitions, hiding the old view and releasing removed children. layout and contentFrame place
 * every view, and a resize of the own view calls layout through the event filter.
 */
#include "kit/screens/NavigationController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/view/Animation.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationItem.h"
#include "kit/screens/TabBarController.h"
#include "kit/screens/ScreensLog.h"
#include "kit/screens/Window.h"

#include <QEvent>

namespace kit {

NavigationController::NavigationController(QObject *parent) : ViewController(parent) {}

// A null root leaves the stack empty.
NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    if (root)
        setViewControllers({root});
}

NavigationController::~NavigationController() = default;

NavigationBar *NavigationController::navigationBar()
{
    // Called only to load the view: m_bar is created in loadView and is null before.
    view();
    return m_bar;
}

void NavigationController::loadView()
{
    auto *root = new View(QRectF(QPointF(0, 0), DeviceProfile::current().screenSize));
    setView(root);
    // The backdrop is created before the bar, so the bar stacks above it; placeContent puts screen
    // views under both.
    m_statusBackdrop = new View(root);
    m_bar = new NavigationBar(root);
    // The backdrop takes the bar's tint, and appearanceChanged also relayouts because a change of
    // translucency moves contentFrame.
    m_statusBackdrop->setBackgroundColor(m_bar->barTintColor());
    connect(m_bar, &NavigationBar::appearanceChanged, this, [this] {
        m_statusBackdrop->setBackgroundColor(m_bar->barTintColor());
        layout();
    });
    connect(m_bar, &NavigationBar::backButtonClicked, this, [this] { popViewController(true); });
    // Lets eventFilter relayout when the root view is resized.
    root->installEventFilter(this);
    // With an empty stack this gives the bar null top and back items.
    updateBar();
    layout();
}

void NavigationController::loadChildViews()
{
    // The top screen's view is placed only once this view exists; before that a push only changes
    // the stack.
    prune();
    if (!m_stack.isEmpty())
        placeContent(m_stack.last().controller);
    layout();
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view())
        layout();
    return ViewController::eventFilter(watched, event);
}

void NavigationController::prune()
{
    // Drops entries whose screen has been deleted (QPointer gone null).
    m_stack.removeIf([](const Entry &entry) { return entry.controller.isNull(); });
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> list;
    for (const Entry &entry : m_stack)
        if (entry.controller)
            list.append(entry.controller);
    return list;
}

ViewController *NavigationController::topViewController() const
{
    // The top is the last live entry, so this is correct even before prune has run.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (it->controller)
            return it->controller;
    return nullptr;
}

bool NavigationController::hidesBottomBar() const
{
    // Reads the stored flag of the last live entry; false for an empty stack.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (it->controller)
            return it->hidesBottomBar;
    return false;
}

QRectF NavigationController::contentFrame() const
{
    if (!isViewLoaded())
        return {};
    // The view is already loaded here, so the const_cast only reaches the non-const accessor.
    const QRectF bounds = const_cast<NavigationController *>(this)->view()->bounds();
    // Example: opaque, visible bar, bounds 320x568: top = 20 + 44 = 64, giving QRectF(0, 64, 320,
    // 504). The height is clamped at 0 for views shorter than 64.
    if (m_barHidden || m_bar->isTranslucent())
        return bounds;
    const double top = Window::kStatusBarHeight + NavigationBar::kHeight;
    return QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top));
}

void NavigationController::layout()
{
    if (!isViewLoaded())
        return;
    const double width = view()->bounds().width();
    setFrame(m_statusBackdrop, QRectF(0, 0, width, Window::kStatusBarHeight));
    m_statusBackdrop->setVisible(!m_barHidden);
    // While setNavigationBarHidden slides the bar, its frame and visibility are left to the
    // animation, whose completion calls layout again.
    if (!Animation::isAnimating(m_bar)) {
        setFrame(m_bar, QRectF(0, Window::kStatusBarHeight, width, NavigationBar::kHeight));
        m_bar->setVisible(!m_barHidden);
    }
    // A top view that is sliding in or out keeps its animated frame.
    if (ViewController *top = topViewController(); top && top->isViewLoaded() && !Animation::isAnimating(top->view()))
        setFrame(top->view(), contentFrame());
}

void NavigationController::placeContent(ViewController *controller)
{
    if (!controller || !isViewLoaded())
        return;
    View *content = controller->view();
    // Reparents only when needed; the view is shown and put under the backdrop, so the bar and
    // backdrop stay on top.
    if (content->parentWidget() != view())
        view()->addSubview(content);
    setFrame(content, contentFrame());
    content->show();
    content->stackUnder(m_statusBackdrop);
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    const QList<ViewController *> list = viewControllers();
    // The back item comes from the screen just below the top; with one screen it is null.
    NavigationItem *top = list.isEmpty() ? nullptr : list.last()->navigationItem();
    NavigationItem *back = list.size() > 1 ? list.at(list.size() - 2)->navigationItem() : nullptr;
    m_bar->setItems(top, back);
}

void NavigationController::updateBottomBar()
{
    // Only an enclosing TabBarController is told, so it re-reads hidesBottomBar of its child.
    if (auto *tabs = qobject_cast<TabBarController *>(parentViewController()))
        tabs->updateTabBarVisibility();
}

bool NavigationController::stackFlag() const
{
    // True when any live screen of the stack has hidesBottomBarWhenPushed set at this moment.
    for (const Entry &entry : m_stack)
        if (entry.controller && entry.controller->hidesBottomBarWhenPushed())
            return true;
    return false;
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    prune();
    if (!controller)
        return;
    // A screen already a child or presented elsewhere is refused with a warning and the stack is
    // unchanged.
    if (controller->parentViewController() || controller->presentingViewController()) {
        qCWarning(lcScreens).noquote() << "cannot push" << controller->metaObject()->className()
                                  << "which is already shown";
        return;
    }
    // Runs the pending callback of a previous transition before the stack changes, so its old/top
    // checks see the stack it was made for.
    m_transition.finishNow();
    QPointer<ViewController> old = topViewController();
    Entry entry;
    entry.controller = controller;
    // The first screen gets false. Otherwise true if the current top hides the bar, any stack
    // screen's flag is set now, or the pushed one's is. Example: A has the flag, push B: true; A
    // clears it, push C: still true because B's entry is.
    entry.hidesBottomBar = old && (hidesBottomBar() || stackFlag() || controller->hidesBottomBarWhenPushed());
    addChildViewController(controller);
    m_stack.append(entry);
    // Unloaded: only the stack changes; loadChildViews places the top view later.
    if (!isViewLoaded())
        return;

    // Read before the stack's views change, so the appearance calls match what was on screen.
    const bool onScreen = isOnScreen();
    setMovingToParent(controller, true);
    updateBottomBar();
    placeContent(controller);
    updateBar();
    // Appearance transitions are begun only while this controller is on screen, and ended in the
    // callback under the same condition.
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    const QRectF content = contentFrame();
    // The bottom bar may have just gone: the screen sliding out fills the new height too.
    if (old && old->isViewLoaded())
        setFrame(old->view(), content);
    if (animated && old && old->isViewLoaded()) {
        View *incoming = controller->view();
        View *outgoing = old->view();
        // Example, width 320: the incoming view slides from x = 320 to 0 and the outgoing one from
        // 0 to x = -96 (30 % of the width).
        setFrame(incoming, content.translated(content.width(), 0));
        Animation::animate(this, kTransitionDuration, [=] {
            setFrame(incoming, content);
            setFrame(outgoing, content.translated(-content.width() * 0.3, 0));
        });
    }
    // Guarded: the screen may be deleted before the callback runs.
    QPointer<ViewController> pushed(controller);
    m_transition.start(animated, kTransitionDuration, [this, old, pushed, onScreen] {
        // Hidden only if it is not top again by then, and given the current content frame so it
        // comes back in place after a later pop.
        if (old && old->isViewLoaded() && old != topViewController()) {
            old->view()->hide();
            setFrame(old->view(), contentFrame());
        }
        if (pushed && pushed->isViewLoaded() && pushed == topViewController())
            setFrame(pushed->view(), contentFrame());
        if (onScreen) {
            if (old)
                old->endAppearanceTransition();
            if (pushed)
                pushed->endAppearanceTransition();
        }
        if (pushed)
            setMovingToParent(pushed, false);
    });
}

ViewController *NavigationController::popViewController(bool animated)
{
    prune();
    // With fewer than two screens nothing is popped and nullptr is returned.
    if (m_stack.size() < 2)
        return nullptr;
    // finishNow may run a callback that deletes screens, so the stack is pruned and checked again.
    m_transition.finishNow();
    prune();
    if (m_stack.size() < 2)
        return nullptr;
    // The entry leaves the stack at once; its view and child link stay until removeLater's
    // callback.
    QPointer<ViewController> old = m_stack.takeLast().controller;
    removeLater({old}, old, topViewController(), animated);
    return old;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    prune();
    if (m_stack.isEmpty())
        return {};
    // Returns an empty list when the root is already the top.
    return popToViewController(m_stack.first().controller, animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    prune();
    m_transition.finishNow();
    prune();
    const QList<ViewController *> list = viewControllers();
    const qsizetype index = list.indexOf(controller);
    // An unknown screen or the current top gives an empty list and no change.
    if (index < 0 || index == list.size() - 1)
        return {};
    // The popped screens in stack order; the last of them is the outgoing top.
    QList<ViewController *> popped = list.mid(index + 1);
    QList<QPointer<ViewController>> removed;
    for (ViewController *c : popped)
        removed.append(c);
    // The index from viewControllers matches m_stack because prune has just removed every null
    // entry.
    m_stack.resize(index + 1);
    removeLater(removed, popped.last(), controller, animated);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    prune();
    m_transition.finishNow();
    prune();
    QList<ViewController *> wanted;
    // Nulls and duplicates are dropped; the first occurrence keeps its place.
    for (ViewController *c : controllers)
        if (c && !wanted.contains(c))
            wanted.append(c);

    QPointer<ViewController> old = topViewController();
    QList<QPointer<ViewController>> removed;
    // The live screens of the old stack that the new list leaves out.
    for (ViewController *c : viewControllers())
        if (!wanted.contains(c))
            removed.append(c);

    QList<Entry> stack;
    bool flag = false;
    for (ViewController *c : wanted) {
        if (c->parentViewController() != this)
            addChildViewController(c);
        // flag stays true once any screen up to and including this one has the flag. Example [A,
        // B(flag), C]: A false (first), B true, C true.
        flag = flag || c->hidesBottomBarWhenPushed();
        Entry entry;
        entry.controller = c;
        entry.hidesBottomBar = !stack.isEmpty() && (flag || stack.last().hidesBottomBar);
        stack.append(entry);
    }
    m_stack = stack;
    ViewController *now = topViewController();
    // Same top: no appearance calls or slide; the removed screens are released without animation
    // and the bar is refreshed for a changed back item.
    if (old == now) {
        removeLater(removed, nullptr, nullptr, false);
        updateBar();
        return;
    }
    removeLater(removed, old, now, animated);
}

// Shows `now` in place of `old` and lets go of the removed screens once the transition ends.
void NavigationController::removeLater(const QList<QPointer<ViewController>> &removed, ViewController *oldTop,
                                       ViewController *newTop, bool animated)
{
    QPointer<ViewController> old(oldTop), now(newTop);
    const bool loaded = isViewLoaded();
    // Appearance calls are made only when the top screen actually changes.
    const bool onScreen = loaded && isOnScreen() && old != now;
    for (const auto &c : removed)
        if (c)
            setMovingFromParent(c, true);
    if (loaded) {
        updateBottomBar();
        if (now) {
            placeContent(now);
            // The new top goes under the old one, so the outgoing view slides out above it.
            if (old && old->isViewLoaded() && old->view()->parentWidget() == view())
                now->view()->stackUnder(old->view());
        }
        updateBar();
    }
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        if (now)
            now->beginAppearanceTransition(true, animated);
    }
    // The pop slide runs only when the old top is among the removed screens. Example, width 320:
    // incoming from x = -96 to 0, outgoing from 0 to x = 320.
    if (loaded && animated && old && now && old->isViewLoaded() && removed.contains(old)) {
        const QRectF content = contentFrame();
        View *incoming = now->view();
        View *outgoing = old->view();
        setFrame(incoming, content.translated(-content.width() * 0.3, 0));
        Animation::animate(this, kTransitionDuration, [=] {
            setFrame(incoming, content);
            setFrame(outgoing, content.translated(content.width(), 0));
        });
    }
    // Not loaded means no views to animate, so the transition is not animated.
    m_transition.start(animated && loaded, kTransitionDuration, [this, removed, old, now, onScreen] {
        if (old && old != topViewController() && old->isViewLoaded()) {
            old->view()->hide();
            setFrame(old->view(), contentFrame());
        }
        if (now && now->isViewLoaded() && now == topViewController())
            setFrame(now->view(), contentFrame());
        if (onScreen) {
            if (old)
                old->endAppearanceTransition();
            if (now)
                now->endAppearanceTransition();
        }
        // Screens already deleted or no longer children of this controller are skipped; the others
        // get did-disappear first (above), then lose their view and parent.
        for (const auto &c : removed) {
            if (!c || c->parentViewController() != this)
                continue;
            setMovingFromParent(c, false);
            takeOutView(c);
            c->removeFromParentViewController();
        }
    });
}

QList<ViewController *> NavigationController::childViewControllersForAppearance() const
{
    ViewController *top = topViewController();
    // Appearance events reach the top screen only.
    return top ? QList<ViewController *>{top} : QList<ViewController *>{};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // No change, no work; when not loaded only the flag is kept and layout applies it later.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    if (!animated) {
        // Stops a running bar slide so layout, which skips an animating bar, places it at once.
        Animation::removeAllAnimations(m_bar);
        layout();
        return;
    }
    const double width = view()->bounds().width();
    const QRectF shown(0, Window::kStatusBarHeight, width, NavigationBar::kHeight);
    // Example: shown is y = 20, height 44; gone is shifted up by 64 to y = -44, fully off screen.
    const QRectF gone = shown.translated(0, -(Window::kStatusBarHeight + NavigationBar::kHeight));
    m_statusBackdrop->setVisible(!hidden);
    // The bar is shown for the slide; when showing it, it starts from the off-screen frame.
    m_bar->show();
    if (!hidden)
        setFrame(m_bar, gone);
    ViewController *top = topViewController();
    View *content = top && top->isViewLoaded() ? top->view() : nullptr;
    // Computed after m_barHidden changed, so the content moves to its new frame with the bar.
    const QRectF contentTarget = contentFrame();
    QPointer<NavigationBar> bar(m_bar);
    Animation::animate(
        this, kBarAnimationDuration,
        [=] {
            setFrame(bar, hidden ? gone : shown);
            if (content)
                setFrame(content, contentTarget);
        },
        [this, bar](bool) {
            // layout sets the final frames and visibility, hiding the bar after it has slid away.
            if (bar)
                layout();
        });
}

} // namespace kit
