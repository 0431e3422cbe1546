#pragma once

#include "kit/screens/Transition.h"
#include "kit/view/View.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kit {

class DrawerController;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// A screen: a QObject with a root View made on first access of view(), the platform's life cycle,
// child screens and modal presentation.
//
// Ownership. A controller handed to a container (pushed, presented, set as tabs, centre or drawer,
// added as a child, made a window's root) that has no QObject parent becomes the container's QObject
// child; one that already has a QObject parent stays owned by that parent and is never deleted by a
// container. When a container lets go of a controller it owns (pop, dismiss, replace, remove), it
// deletes it after the transition, in a later turn, unless by then the controller has been given a
// QObject parent: setParent(holder) is how a caller keeps a popped or dismissed screen.
//
// Appearance. In the platform's order: will-disappear of the screen going and will-appear of the
// screen coming, at once; then did-disappear and did-appear when the transition ends, after
// kTransitionDuration on kit::Clock when animated, in the next turn when not. Completions run after
// the did-callbacks. Containers pass the callbacks on to the children they show; a plain screen
// passes them on to the children whose views are inside its own. A modal screen covers its
// presenter, which gets the disappear callbacks, and the appear callbacks again on dismissal.
class ViewController : public QObject {
    Q_OBJECT
public:
    static constexpr double kTransitionDuration = 0.35;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // Loads the view on first access: loadView(), then viewDidLoad().
    View *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // The controller whose root view is view or its nearest ancestor.
    static ViewController *forView(const QWidget *view);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // The screen's entries on a navigation bar and a tab bar, made on first use.
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();
    // Read by a navigation controller when the screen is pushed (see NavigationController).
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }

    // Child screens. The child's view is placed by the caller, as on the platform.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    ViewController *parentViewController() const { return m_parentViewController; }
    QList<ViewController *> childViewControllers() const { return m_children; }

    // The nearest enclosing container, through parents only (a presented screen has none).
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    DrawerController *drawerController() const;

    // Presents over the screen's presentation context: its outermost parent (a screen inside a
    // tab inside a drawer presents from the drawer). A context already presenting refuses with a
    // warning; the refused controller is handled as released. The completion runs after the
    // transition, never when refused.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what the context presents; a presented screen (or a screen inside one) that
    // presents nothing dismisses itself. Screens presented above the dismissed one go with it.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    Appearance appearance() const { return m_appearance; }
    // Appearing or appeared.
    bool isOnScreen() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }
    // Each call is ignored when the screen is already in (or going to) that state.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void didReceiveMemoryWarning() {}
    // Sends didReceiveMemoryWarning to every controller, as the platform does on low memory.
    static void simulateMemoryWarning();

    // The ownership rule above, for containers: adopt takes a parentless controller as owner's
    // QObject child; release lets go of it and deletes it in a later turn if nobody took it.
    static void adopt(QObject *owner, ViewController *controller);
    static void release(QObject *owner, ViewController *controller);
    // Deletes the controllers that are owner's QObject children. A controller does so before it
    // deletes its view, and a window before it goes, so that every screen is torn down with its
    // view and its window still whole.
    static void deleteOwnedControllers(QObject *owner);

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    // For loadView overrides: the screen's root view, taken as the controller's own.
    void setView(View *view);
    // For containers: puts the children's views in place, right after viewDidLoad (as the
    // platform loads a container's children after the container itself).
    virtual void loadChildViews() {}
    // Takes a child's view out of sight and out of this screen's view, if it is in it; the view
    // stays the child's.
    void takeOutView(ViewController *child);
    // The children whose appearance follows this screen's.
    virtual QList<ViewController *> childViewControllersForAppearance() const;
    // Containers mark children moving in or out while a transition runs.
    static void setMovingToParent(ViewController *controller, bool moving) { controller->m_movingToParent = moving; }
    static void setMovingFromParent(ViewController *controller, bool moving)
    {
        controller->m_movingFromParent = moving;
    }

private:
    ViewController *presentationContext() const;
    void dismissPresented(bool animated, std::function<void()> completion);
    void appearLateChild(ViewController *child);

    QPointer<View> m_view;
    bool m_loadingView = false;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    bool m_hidesBottomBarWhenPushed = false;
    ModalTransitionStyle m_modalTransitionStyle = ModalTransitionStyle::CoverVertical;

    ViewController *m_parentViewController = nullptr;
    QList<ViewController *> m_children;

    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_coveredPresenter = false;
    detail::Transition m_modalTransition{this};
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    bool m_movingToParent = false;
    bool m_movingFromParent = false;

    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    QList<QPointer<ViewController>> m_forwarded;
};

} // namespace kit
