/*
 * Shows one child screen at a time, above or under a TabBar at the bottom of the root view.
 * m_controllers holds guarded pointers to the tab screens, and m_selected holds the index.
 * loadView creates the bar from the tab bar items of the children and routes taps to tapped.
 * tapped consults the delegate, then calls select. select records the index, updates the bar,
 * places the view via showSelected, and sends appearance callbacks whose did-half runs in the next
 * turn through m_transition. layout places the bar and sizes the content; it runs on root resize,
 * translucency changes and bar visibility changes.
 */
#include "kit/screens/TabBarController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarItem.h"

#include <QEvent>

namespace kit {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

TabBarController::~TabBarController() = default;

TabBar *TabBarController::tabBar()
{
    // Calling view() loads the root on first use, and loadView creates m_tabBar, so the bar never
    // returns null after this.
    view();
    return m_tabBar;
}

QRectF TabBarController::tabButtonFrame(int index)
{
    return tabBar()->buttonFrame(index);
}

QAbstractButton *TabBarController::tabButton(int index)
{
    return tabBar()->button(index);
}

void TabBarController::loadView()
{
    // The root view starts at the device screen size. layout works from its current bounds, so a
    // later resize is picked up through the event filter.
    auto *root = new View(QRectF(QPointF(0, 0), DeviceProfile::current().screenSize));
    setView(root);
    m_tabBar = new TabBar(root);
    connect(m_tabBar, &TabBar::buttonTapped, this, &TabBarController::tapped);
    connect(m_tabBar, &TabBar::appearanceChanged, this, &TabBarController::layout);
    QList<TabBarItem *> items;
    // Entries whose controller has been destroyed are skipped.
    for (const auto &c : m_controllers)
        if (c)
            items.append(c->tabBarItem());
    m_tabBar->setItems(items);
    // A selection made before loading, for example by setViewControllers, is passed on to the new
    // bar.
    m_tabBar->setSelectedIndex(m_selected);
    // Watching the root lets a resize of it rerun layout, as eventFilter below shows.
    root->installEventFilter(this);
    layout();
}

void TabBarController::loadChildViews()
{
    // view() calls this after viewDidLoad, which is where the selected child's view is inserted
    // for the first time.
    showSelected();
    layout();
}

bool TabBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view())
        layout();
    return ViewController::eventFilter(watched, event);
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    // Any pending tab switch finishes first, so its did-callbacks reach the screens they were
    // meant for before the list changes.
    m_transition.finishNow();
    QPointer<ViewController> old = selectedViewController();
    QList<ViewController *> wanted;
    // Nulls and repeats are dropped while order is kept. For example, [A, B, A, null] becomes [A,
    // B].
    for (ViewController *c : controllers)
        if (c && !wanted.contains(c))
            wanted.append(c);

    // Screens that are not kept lose their view from this root. The previously selected one stays
    // a child until after select.
    for (const auto &c : std::as_const(m_controllers)) {
        if (!c || wanted.contains(c))
            continue;
        takeOutView(c);
        if (c != old)
            c->removeFromParentViewController();
    }
    m_controllers.clear();
    for (ViewController *c : wanted) {
        // Screens that are already children keep their link. New ones are adopted, and an owned
        // one moves from its old parent.
        if (c->parentViewController() != this)
            addChildViewController(c);
        m_controllers.append(c);
    }
    // The selection follows the old screen to its new position. Otherwise it falls back to 0, or
    // to -1 for an empty list. For example, old at 2 now at index 0 gives 0.
    int index = old ? int(wanted.indexOf(old)) : -1;
    if (index < 0)
        index = wanted.isEmpty() ? -1 : 0;
    if (m_tabBar) {
        QList<TabBarItem *> items;
        for (ViewController *c : wanted)
            items.append(c->tabBarItem());
        m_tabBar->setItems(items);
    }
    // m_controllers has already been rebuilt, so the old index could name a different screen. With
    // -1, select treats this as having no previous screen.
    m_selected = -1;
    select(index);
    // The old screen is unlinked only after select has run, and only when it is absent from the
    // new list.
    if (old && !wanted.contains(old))
        old->removeFromParentViewController();
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> list;
    for (const auto &c : m_controllers)
        if (c)
            list.append(c);
    return list;
}

ViewController *TabBarController::selectedViewController() const
{
    // This returns nullptr when the index is out of range or the guarded screen has been
    // destroyed.
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers.at(m_selected).data() : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    // Invalid or unchanged indexes do nothing. Unlike a tap, this path asks no delegate.
    if (index < 0 || index >= m_controllers.size() || index == m_selected)
        return;
    select(index);
}

void TabBarController::setDelegate(TabBarControllerDelegate *delegate)
{
    m_delegate = delegate;
    // dynamic_cast detects a QObject delegate, so its destruction can be seen through the guarded
    // pointer.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

TabBarControllerDelegate *TabBarController::delegate() const
{
    // A destroyed QObject delegate reads as nullptr. A delegate that is not a QObject is returned
    // as it is.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void TabBarController::tapped(int index)
{
    if (index < 0 || index >= m_controllers.size() || !m_controllers.at(index))
        return;
    // The target is guarded because the delegate callback runs arbitrary code that may destroy the
    // screen.
    QPointer<ViewController> target = m_controllers.at(index);
    if (TabBarControllerDelegate *d = delegate(); d && !d->shouldSelectViewController(this, target))
        return;
    if (!target)
        return;
    // A tap on the already selected tab selects nothing. A navigation screen pops to its root,
    // animated, and the delegate is still told.
    if (index == m_selected) {
        if (auto *nav = qobject_cast<NavigationController *>(target.data()))
            nav->popToRootViewController(true);
    } else {
        select(index);
    }
    if (TabBarControllerDelegate *d = delegate(); d && target)
        d->didSelectViewController(this, target);
}

// Switching tabs is not animated: will-callbacks now, did-callbacks in the next turn.
void TabBarController::select(int index)
{
    m_transition.finishNow();
    QPointer<ViewController> old = selectedViewController();
    m_selected = index;
    QPointer<ViewController> now = selectedViewController();
    if (m_tabBar)
        m_tabBar->setSelectedIndex(index);
    // Before loading, only the index and the signal change. loadView and loadChildViews place the
    // view later.
    if (!isViewLoaded()) {
        Q_EMIT selectedIndexChanged(index);
        return;
    }
    showSelected();
    updateTabBarVisibility();
    // Appearance callbacks are sent only while this controller is on screen and the shown screen
    // actually changes.
    const bool onScreen = isOnScreen() && old != now;
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (now)
            now->beginAppearanceTransition(true, false);
    }
    // Not animated and with duration 0, this runs in the next turn. The old view is hidden then
    // only if it was not reselected meanwhile and still sits in this root.
    m_transition.start(false, 0, [this, old, now, onScreen] {
        if (old && old != selectedViewController() && old->isViewLoaded() && old->view()->parentWidget() == view())
            old->view()->hide();
        if (onScreen) {
            if (old)
                old->endAppearanceTransition();
            if (now)
                now->endAppearanceTransition();
        }
    });
    Q_EMIT selectedIndexChanged(index);
}

void TabBarController::showSelected()
{
    ViewController *selected = selectedViewController();
    if (!selected || !isViewLoaded())
        return;
    View *content = selected->view();
    // The view is inserted on first selection. Later switches only show it, while showSelected and
    // select's transition hide the others.
    if (content->parentWidget() != view())
        view()->addSubview(content);
    setFrame(content, contentFrame());
    content->show();
    // The content goes under the bar, so a full-height content frame under a translucent bar
    // leaves the bar on top.
    content->stackUnder(m_tabBar);
    // Other loaded tab views are hidden, except one still on screen, which select's transition end
    // hides after its disappearance.
    for (const auto &c : std::as_const(m_controllers))
        if (c && c != selected && c->isViewLoaded() && c->view()->parentWidget() == view() && !c->isOnScreen())
            c->view()->hide();
}

QRectF TabBarController::contentFrame() const
{
    if (!isViewLoaded())
        return {};
    // view() is not const because it loads lazily. The const_cast is only reached after the loaded
    // check.
    const QRectF bounds = const_cast<TabBarController *>(this)->view()->bounds();
    // For example, 320x568 bounds with an opaque bar give 320x519. A translucent or hidden bar
    // gives the full bounds. The max keeps the height at 0 or more for roots shorter than 49.
    if (m_tabBarHidden || m_tabBar->isTranslucent())
        return bounds;
    return QRectF(0, 0, bounds.width(), std::max(0.0, bounds.height() - TabBar::kHeight));
}

void TabBarController::layout()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    // The bar keeps its frame along the bottom even while hidden, so showing it again needs no new
    // frame.
    setFrame(m_tabBar, QRectF(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
    m_tabBar->setVisible(!m_tabBarHidden);
    if (ViewController *selected = selectedViewController(); selected && selected->isViewLoaded())
        setFrame(selected->view(), contentFrame());
}

void TabBarController::updateTabBarVisibility()
{
    auto *nav = qobject_cast<NavigationController *>(selectedViewController());
    // The bar hides only when the selected tab is a navigation screen reporting hidesBottomBar.
    // Any other screen shows it.
    const bool hidden = nav && nav->hidesBottomBar();
    if (hidden == m_tabBarHidden)
        return;
    m_tabBarHidden = hidden;
    layout();
}

QList<ViewController *> TabBarController::childViewControllersForAppearance() const
{
    ViewController *selected = selectedViewController();
    // Only the selected tab receives the callbacks that this controller forwards, even though the
    // others are children too.
    return selected ? QList<ViewController *>{selected} : QList<ViewController *>{};
}

} // namespace kit
