#pragma once

#include "kit/screens/TabBar.h"
#include "kit/screens/ViewController.h"

#include <QList>
#include <QPointer>

class QAbstractButton;

namespace kit {

class TabBarController;

// Asked before a tap on a tab selects it, told after. Programmatic selection asks nobody.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController *tabBarController, ViewController *controller)
    {
        Q_UNUSED(tabBarController)
        Q_UNUSED(controller)
        return true;
    }
    virtual void didSelectViewController(TabBarController *tabBarController, ViewController *controller)
    {
        Q_UNUSED(tabBarController)
        Q_UNUSED(controller)
    }
};

// Screens side by side, one shown at a time, with a 49-point tab bar at the bottom. The selected
// screen's view fills the space above an opaque bar, or the whole view under a translucent one (the
// platform's default) or when the bar is hidden for a pushed screen (see NavigationController).
// Tapping the selected tab again takes a navigation screen back to its root.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);
    ~TabBarController() override;

    void setViewControllers(const QList<ViewController *> &controllers);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;

    // Loads the view. Add subviews to it freely (they stay under the tab buttons).
    TabBar *tabBar();
    // The frame of the button of tab index, in the bar's coordinates; a null rect when there is no
    // such tab. tabButton gives the button itself, or nullptr.
    QRectF tabButtonFrame(int index);
    QAbstractButton *tabButton(int index);

    // Not owned. A delegate that is a QObject is dropped when it is destroyed.
    void setDelegate(TabBarControllerDelegate *delegate);
    TabBarControllerDelegate *delegate() const;

    bool isTabBarHidden() const { return m_tabBarHidden; }
    // Called by a navigation screen of a tab when its stack changes.
    void updateTabBarVisibility();
    // Where the selected screen's view goes, in this view's coordinates.
    QRectF contentFrame() const;

Q_SIGNALS:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    void loadChildViews() override;
    QList<ViewController *> childViewControllersForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tapped(int index);
    void select(int index);
    void layout();
    void showSelected();

    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
    QPointer<TabBar> m_tabBar;
    bool m_tabBarHidden = false;
    TabBarControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    detail::Transition m_transition{this};
};

} // namespace kit
