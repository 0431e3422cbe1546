/*
 * Base screen. The view is created lazily by view() and tagged with its controller so forView can
 * walk back to it. Parent and child links are separate from QObject ownership. adopt takes
 * ownership only of an unowned controller, and release gives it up and deletes the controller in a
 * later turn if nothing still links it. Modal presentation always works on presentationContext,
 * the root of the parent chain, pairing m_presented with m_presenting and finishing through
 * m_modalTransition. Appearance is a will/did state machine that begin/end forward to the shown
 * children, recorded in m_forwarded.
 */
#include "kit/screens/ViewController.h"

#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/NotificationCenter.h"
#include "kit/view/Animation.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/NavigationItem.h"
#include "kit/screens/TabBarController.h"
#include "kit/screens/TabBarItem.h"
#include "kit/screens/ScreensLog.h"
#include "kit/screens/Window.h"

namespace kit {

namespace {

// These are dynamic property names. The first tags a view with its controller, and the second
// marks a presenter's view that a modal has hidden.
constexpr const char *kControllerKey = "kitViewController";
constexpr const char *kCoveredKey = "kitCoveredByModal";

// The current context's screens, for a memory warning. Guarded: a screen made in an outer
// context may go while an inner one is current.
struct LiveControllers {
    QList<QPointer<ViewController>> list;
};

QList<QPointer<ViewController>> &liveControllers()
{
    // The list lives in a service of the current Context, so each context keeps its own list.
    return Context::current().service<LiveControllers>().list;
}

template <class T>
T *nearestParent(const ViewController *controller)
{
    // The search walks parent-controller links, not QObject parents, and returns the nearest
    // match. A screen in a navigation inside a tab bar finds that navigation first.
    for (ViewController *p = controller->parentViewController(); p; p = p->parentViewController())
        if (auto *found = qobject_cast<T *>(p))
            return found;
    return nullptr;
}

// Where a modal screen's view goes: the window of the context's view, or the context's own view
// when it is in no window.
QWidget *presentationHost(ViewController *context)
{
    QWidget *top = context->view()->window();
    return top ? top : context->view();
}

void placePresentedView(QWidget *host, View *view)
{
    // A Window receives the view through addPresentedView. Any other host gets it as a child
    // filling its rect, raised on top.
    if (auto *window = qobject_cast<Window *>(host)) {
        window->addPresentedView(view);
        return;
    }
    view->setParent(host);
    setFrame(view, QRectF(host->rect()));
    view->show();
    view->raise();
}

void removePresentedView(View *view)
{
    if (!view)
        return;
    view->hide();
    // The view is detached but not deleted; its controller still holds it.
    view->setParent(nullptr);
}

} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent)
{
    QList<QPointer<ViewController>> &controllers = liveControllers();
    // Destroyed entries are pruned before each append, so the list does not grow with dead
    // pointers.
    controllers.removeIf([](const QPointer<ViewController> &c) { return c.isNull(); });
    controllers.append(this);
}

ViewController::~ViewController()
{
    if (Context::exists()) {
        // It hears nothing more: what its teardown sets off (a text field in its view giving up the
        // keyboard) must not reach a screen half destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        liveControllers().removeOne(this);
    }
    // Cut every link first, so nothing reaches back into a controller half gone.
    if (m_presented && m_presented->m_presenting == this)
        m_presented->m_presenting = nullptr;
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // Children lose their parent link. Those this QObject does not own keep living, so their views
    // leave this view before it is deleted.
    for (ViewController *child : std::as_const(m_children)) {
        child->m_parentViewController = nullptr;
        // A child owned elsewhere outlives this screen; so does its view.
        if (child->parent() != this)
            takeOutView(child);
    }
    m_children.clear();
    if (m_parentViewController)
        m_parentViewController->m_children.removeOne(this);
    m_parentViewController = nullptr;
    // The screens it owns go before its view, each with its own: otherwise their views would die
    // inside this one while they still watch them (a screen filtering its view's events would be
    // handed a widget half destroyed).
    deleteOwnedControllers(this);
    delete m_view.data();
}

void ViewController::deleteOwnedControllers(QObject *owner)
{
    QList<QPointer<ViewController>> owned;
    // The owned children are collected as guarded pointers first, because deleting one may delete
    // others. A destroyed entry then reads as null, and deleting null does nothing.
    for (QObject *child : owner->children())
        if (auto *controller = qobject_cast<ViewController *>(child))
            owned.append(controller);
    for (const QPointer<ViewController> &controller : std::as_const(owned))
        delete controller.data();
}

View *ViewController::view()
{
    // m_loadingView makes a view() call made from inside loadView return the current, possibly
    // null, view instead of recursing. If an override sets no view, the base one is used.
    // viewDidLoad precedes loadChildViews.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        if (!m_view)
            ViewController::loadView();
        m_loadingView = false;
        viewDidLoad();
        loadChildViews();
    }
    return m_view;
}

ViewController *ViewController::forView(const QWidget *view)
{
    // The search walks up widget parents and the first tagged widget wins, so a child screen's
    // view resolves to the child, not its container.
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *controller = qobject_cast<ViewController *>(w->property(kControllerKey).value<QObject *>()))
            return controller;
    }
    return nullptr;
}

void ViewController::loadView()
{
    // A scene's view fills the screen, on white, like a storyboard scene.
    auto *view = new View(QRectF(QPointF(0, 0), DeviceProfile::current().screenSize));
    view->setBackgroundColor(Qt::white);
    setView(view);
}

void ViewController::setView(View *view)
{
    if (m_view == view)
        return;
    // The old view is untagged, so forView no longer reaches this controller through it.
    if (m_view)
        m_view->setProperty(kControllerKey, QVariant());
    m_view = view;
    if (view)
        view->setProperty(kControllerKey, QVariant::fromValue<QObject *>(this));
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The title is forwarded only to items that already exist. navigationItem and tabBarItem copy
    // it when they create one later.
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
    if (m_tabBarItem)
        m_tabBarItem->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

void ViewController::adopt(QObject *owner, ViewController *controller)
{
    // Ownership is taken only of an unowned controller, and never of itself, so a controller owned
    // elsewhere stays where it is.
    if (controller && !controller->parent() && owner != controller)
        controller->setParent(owner);
}

void ViewController::release(QObject *owner, ViewController *controller)
{
    // This acts only when owner is the QObject parent. The delete waits a turn and happens only if
    // the controller is still unowned, unparented and not presented, so re-adding it in the same
    // turn keeps it.
    if (!controller || controller->parent() != owner)
        return;
    controller->setParent(nullptr);
    QPointer<ViewController> released(controller);
    mainAsync([released] {
        if (released && !released->parent() && !released->m_parentViewController && !released->m_presenting)
            delete released.data();
    });
}

void ViewController::addChildViewController(ViewController *child)
{
    // Null, self and existing children are ignored. A child of another screen is moved here.
    if (!child || child == this || child->m_parentViewController == this)
        return;
    if (child->m_parentViewController)
        child->removeFromParentViewController();
    adopt(this, child);
    child->m_parentViewController = this;
    m_children.append(child);
    // A child added to a screen already on screen appears once its view is in place.
    if (isOnScreen()) {
        QPointer<ViewController> guard(child);
        mainAsync(this, [this, guard] {
            if (guard)
                appearLateChild(guard);
        });
    }
}

void ViewController::appearLateChild(ViewController *child)
{
    // The child appears only if it is still a child, not yet on screen, and both views exist while
    // this screen is on screen.
    if (child->m_parentViewController != this || !isOnScreen() || child->isOnScreen() || !child->m_view || !m_view)
        return;
    if (!m_view->isAncestorOf(child->m_view) || !child->m_view->isVisibleTo(m_view))
        return;
    child->beginAppearanceTransition(true, false);
    // If this screen is still appearing, the child's did-callback comes with this screen's
    // endAppearanceTransition through m_forwarded.
    if (m_appearance == Appearance::Appeared)
        child->endAppearanceTransition();
    else
        m_forwarded.append(child);
}

void ViewController::takeOutView(ViewController *child)
{
    // Only a view that sits inside this view is detached, so a child whose view lives elsewhere is
    // left alone.
    if (!child || !child->m_view || !m_view || !m_view->isAncestorOf(child->m_view))
        return;
    child->m_view->hide();
    child->m_view->setParent(nullptr);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parentViewController;
    if (!parent)
        return;
    parent->m_children.removeOne(this);
    m_parentViewController = nullptr;
    // The link is cleared before release, so the deferred delete check sees no parent controller.
    release(parent, this);
}

NavigationController *ViewController::navigationController() const
{
    return nearestParent<NavigationController>(this);
}

TabBarController *ViewController::tabBarController() const
{
    return nearestParent<TabBarController>(this);
}

DrawerController *ViewController::drawerController() const
{
    return nearestParent<DrawerController>(this);
}

ViewController *ViewController::presentationContext() const
{
    auto *context = const_cast<ViewController *>(this);
    while (context->m_parentViewController)
        context = context->m_parentViewController;
    return context;
}

ViewController *ViewController::presentingViewController() const
{
    return presentationContext()->m_presenting;
}

ViewController *ViewController::presentedViewController() const
{
    return presentationContext()->m_presented;
}

void ViewController::presentViewController(ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!controller)
        return;
    ViewController *context = presentationContext();
    // A pending modal transition finishes before the check, so a presentation that is ending does
    // not count as present.
    context->m_modalTransition.finishNow();
    // This refuses when the context already presents something. Adopting and then releasing makes
    // an unowned controller get deleted in the next turn.
    if (context->m_presented) {
        qCWarning(lcScreens).noquote() << "refused to present" << controller->metaObject()->className() << "from"
                                  << context->metaObject()->className() << "which already presents"
                                  << context->m_presented->metaObject()->className();
        adopt(context, controller);
        release(context, controller);
        return;
    }
    // A screen already presented, or already a child, is refused and left as it is.
    if (controller == context || controller->m_presenting || controller->m_parentViewController) {
        qCWarning(lcScreens).noquote() << "refused to present" << controller->metaObject()->className()
                                  << "which is already shown";
        return;
    }

    adopt(context, controller);
    context->m_presented = controller;
    controller->m_presenting = context;
    // The presenter counts as covered only if it is on screen, and only then does it get
    // disappearance callbacks, here and at the end.
    controller->m_coveredPresenter = context->isOnScreen();

    QWidget *host = presentationHost(context);
    View *view = controller->view();
    placePresentedView(host, view);
    const QRectF full(host->rect());
    const bool covering = controller->m_coveredPresenter;
    controller->m_beingPresented = true;
    if (covering)
        context->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    if (animated) {
        // Cross dissolve fades from alpha 0. The other style starts one full height below and
        // slides up; for example, with a host 568 high, y goes from 568 to 0.
        if (controller->m_modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
            view->setAlpha(0);
            Animation::animate(controller, kTransitionDuration, [view] { view->setAlpha(1); });
        } else {
            setFrame(view, full.translated(0, full.height()));
            Animation::animate(controller, kTransitionDuration, [view, full] { setFrame(view, full); });
        }
    }

    QPointer<ViewController> presenter(context), presented(controller);
    context->m_modalTransition.start(
        animated, kTransitionDuration,
        [presenter, presented, covering, full] {
            if (!presented)
                return;
            if (presented->m_view) {
                // The frame and alpha are set to their final values in case the animation did not
                // finish, as happens when finishNow ends the transition early.
                setFrame(presented->m_view, full);
                presented->m_view->setAlpha(1);
            }
            // A full-screen modal takes the covered screen out of sight, as on the phone, so
            // nothing under it counts as shown (a status-bar tap scrolls only what is seen).
            if (presenter && presenter->m_view && !presenter->m_view->isHidden()) {
                presenter->m_view->hide();
                presenter->m_view->setProperty(kCoveredKey, true);
            }
            if (covering && presenter)
                presenter->endAppearanceTransition();
            presented->m_beingPresented = false;
            presented->endAppearanceTransition();
        },
        std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *context = presentationContext();
    // If the context presents something, it dismisses that. Otherwise, if the context was itself
    // presented, its presenter dismisses it.
    ViewController *presenter = context->m_presented ? context : context->m_presenting.data();
    if (!presenter) {
        qCWarning(lcScreens).noquote() << "nothing to dismiss from" << metaObject()->className();
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    m_modalTransition.finishNow();
    if (!m_presented) {
        // Even with nothing to dismiss, the completion still runs, in a later turn, never inside
        // the caller.
        if (completion)
            mainAsync(std::move(completion));
        return;
    }
    // The dismissed screen and everything presented above it, bottom first.
    QList<QPointer<ViewController>> chain;
    // For example, when A presents B, which presents C, dismissing from A gives the chain [B, C],
    // and C is the visible one.
    for (ViewController *c = m_presented; c; c = c->m_presented)
        chain.append(c);
    for (const auto &c : chain)
        c->m_modalTransition.finishNow();
    ViewController *visible = chain.last();
    ViewController *dismissed = m_presented;
    const bool uncover = dismissed->m_coveredPresenter;

    for (const auto &c : chain)
        c->m_beingDismissed = true;
    // The screen under the dismissed one comes back into sight; those between stay covered.
    if (m_view && m_view->property(kCoveredKey).toBool()) {
        m_view->setProperty(kCoveredKey, QVariant());
        m_view->show();
    }
    // Only the top screen gets disappearance callbacks, because the ones between are already
    // covered.
    visible->beginAppearanceTransition(false, animated);
    if (uncover)
        beginAppearanceTransition(true, animated);

    View *view = visible->m_view;
    if (animated && view) {
        const QRectF frame = view->frame();
        if (visible->m_modalTransitionStyle == ModalTransitionStyle::CrossDissolve)
            Animation::animate(visible, kTransitionDuration, [view] { view->setAlpha(0); });
        else
            Animation::animate(visible, kTransitionDuration, [view, frame] {
                setFrame(view, frame.translated(0, frame.height()));
            });
    }

    QPointer<ViewController> self(this);
    m_modalTransition.start(
        animated, kTransitionDuration,
        [self, chain, uncover] {
            // Views are removed bottom first, each after its animations stop. Then its appearance
            // ends and its dismissing flag clears.
            for (const auto &c : chain) {
                if (!c)
                    continue;
                if (c->m_view) {
                    Animation::removeAllAnimations(c->m_view);
                    c->m_view->setAlpha(1);
                    removePresentedView(c->m_view);
                }
                c->endAppearanceTransition();
                c->m_beingDismissed = false;
            }
            if (self && uncover)
                self->endAppearanceTransition();
            // Unlink top first, then let go: each owner releases what it presented.
            for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
                ViewController *c = *it;
                if (!c)
                    continue;
                ViewController *owner = c->m_presenting;
                if (owner && owner->m_presented == c)
                    owner->m_presented = nullptr;
                c->m_presenting = nullptr;
                c->m_coveredPresenter = false;
                release(owner, c);
            }
        },
        std::move(completion));
}

QList<ViewController *> ViewController::childViewControllersForAppearance() const
{
    QList<ViewController *> shown;
    if (!m_view)
        return shown;
    // Only children whose view is inside this view count, so children with detached views get no
    // callbacks.
    for (ViewController *child : m_children)
        if (child->m_view && m_view->isAncestorOf(child->m_view))
            shown.append(child);
    return shown;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Appearing is skipped while already on screen. view() guarantees a loaded view before
        // viewWillAppear.
        if (isOnScreen())
            return;
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        // A second disappearance while disappearing or gone is ignored, so viewWillDisappear runs
        // once per disappearance.
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The forwarded list is rebuilt on each begin, so end reaches exactly the children that got
    // this begin.
    m_forwarded.clear();
    for (ViewController *child : childViewControllersForAppearance()) {
        m_forwarded.append(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        // An end with no begin in progress does nothing, which makes repeated end calls harmless.
        return;
    }
    // The list is taken out before forwarding, so a begin started during the callbacks starts
    // fresh. Children that have left since are skipped.
    const auto forwarded = std::exchange(m_forwarded, {});
    for (const auto &child : forwarded)
        if (child && child->m_parentViewController == this)
            child->endAppearanceTransition();
}

void ViewController::simulateMemoryWarning()
{
    // The copy keeps iteration steady if controllers are created or destroyed during a warning
    // callback.
    const QList<QPointer<ViewController>> guarded = liveControllers();
    for (const auto &c : guarded)
        if (c)
            c->didReceiveMemoryWarning();
}

} // namespace kit
