#pragma once

#include "kit/screens/NavigationBar.h"
#include "kit/screens/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit {

// A stack of screens under a navigation bar. Its view fills the screen: the status bar area
// (20 points, in the bar's colour) and the bar (44 points) at the top; the top screen's view below
// the bar (y = 64) when the bar is opaque, or under it, from y = 0, when it is translucent (the
// platform's default) or hidden.
//
// Tab bar: a screen pushed while any screen of the stack (the pushing one included) or itself
// has hidesBottomBarWhenPushed set, or pushed above such a screen, hides the enclosing tab bar;
// the flags are read at push time, so a screen that sets its own flag before pushing and clears
// it after hides the bar for the pushed screen only. The first screen of a stack shows the bar.
//
// Popped screens get did-disappear before they leave the stack's children, and are then let go
// (see ViewController: deleted in a later turn unless given a QObject parent).
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kBarAnimationDuration = 0.2;

    explicit NavigationController(QObject *parent = nullptr);
    explicit NavigationController(ViewController *root, QObject *parent = nullptr);
    ~NavigationController() override;

    // Loads the view.
    NavigationBar *navigationBar();

    void pushViewController(ViewController *controller, bool animated);
    // The popped screen, or nullptr with one screen left.
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Whether the top screen hides an enclosing tab bar.
    bool hidesBottomBar() const;
    // Where the top screen's view goes, in this view's coordinates.
    QRectF contentFrame() const;

protected:
    void loadView() override;
    void loadChildViews() override;
    QList<ViewController *> childViewControllersForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<ViewController> controller;
        bool hidesBottomBar = false;
    };

    void prune();
    void layout();
    void placeContent(ViewController *controller);
    void updateBar();
    void updateBottomBar();
    bool stackFlag() const;
    void removeLater(const QList<QPointer<ViewController>> &removed, ViewController *old, ViewController *now,
                     bool animated);

    QList<Entry> m_stack;
    // Children of the view, gone with it.
    QPointer<NavigationBar> m_bar;
    QPointer<View> m_statusBackdrop;
    bool m_barHidden = false;
    detail::Transition m_transition{this};
};

} // namespace kit
