#pragma once

#include "kit/screens/ViewController.h"

#include <QFlags>
#include <QPointF>
#include <QPointer>

#include <functional>

class QMouseEvent;

namespace kit {

enum class DrawerSide { None, Left };

// The gestures that open a drawer, as bits of the drawer library's mask (so 30 means all of them).
enum class OpenDrawerGestureMode : int {
    None = 0,
    PanningNavigationBar = 1 << 1,
    PanningCenterView = 1 << 2,
    BezelPanningCenterView = 1 << 3,
    Custom = 1 << 4,
    All = PanningNavigationBar | PanningCenterView | BezelPanningCenterView | Custom,
};
Q_DECLARE_FLAGS(OpenDrawerGestureModes, OpenDrawerGestureMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(OpenDrawerGestureModes)

// The gestures that close it (254 means all of them).
enum class CloseDrawerGestureMode : int {
    None = 0,
    PanningNavigationBar = 1 << 1,
    PanningCenterView = 1 << 2,
    BezelPanningCenterView = 1 << 3,
    TapNavigationBar = 1 << 4,
    TapCenterView = 1 << 5,
    PanningDrawerView = 1 << 6,
    Custom = 1 << 7,
    All = PanningNavigationBar | PanningCenterView | BezelPanningCenterView | TapNavigationBar | TapCenterView |
          PanningDrawerView | Custom,
};
Q_DECLARE_FLAGS(CloseDrawerGestureModes, CloseDrawerGestureMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(CloseDrawerGestureModes)

// A centre screen over a left drawer. Opening slides the centre right by the drawer's width
// (maximumLeftDrawerWidth, never more once settled); the drawer screen gets its appearance
// callbacks as it opens and closes, the centre keeps its own.
//
// Gestures, by the masks (none by default): a horizontal drag (mouse press, move, release) on the
// centre view, on its navigation bar, or from its left edge (bezelRange) opens or closes; a tap on
// the centre or its navigation bar closes; a drag on the drawer closes. A drag settles open when it
// ends past half the width, closed otherwise. While open, the centre takes no input but the
// buttons of its navigation bar. With shouldStretchDrawer a drag may pull past the width, with
// resistance; it always settles at the width.
class DrawerController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kDefaultMaximumDrawerWidth = 280;
    static constexpr double kBezelRange = 20;
    static constexpr double kPanThreshold = 10;

    explicit DrawerController(QObject *parent = nullptr);
    DrawerController(ViewController *center, ViewController *left, QObject *parent = nullptr);
    ~DrawerController() override;

    ViewController *centerViewController() const { return m_center; }
    void setCenterViewController(ViewController *controller);
    ViewController *leftDrawerViewController() const { return m_left; }
    // Replaces the drawer; nullptr removes it (closing at once if open).
    void setLeftDrawerViewController(ViewController *controller);

    double maximumLeftDrawerWidth() const { return m_maximumLeftDrawerWidth; }
    void setMaximumLeftDrawerWidth(double width);
    bool shouldStretchDrawer() const { return m_shouldStretchDrawer; }
    void setShouldStretchDrawer(bool stretch) { m_shouldStretchDrawer = stretch; }
    OpenDrawerGestureModes openDrawerGestureModeMask() const { return m_openMask; }
    void setOpenDrawerGestureModeMask(OpenDrawerGestureModes mask) { m_openMask = mask; }
    CloseDrawerGestureModes closeDrawerGestureModeMask() const { return m_closeMask; }
    void setCloseDrawerGestureModeMask(CloseDrawerGestureModes mask) { m_closeMask = mask; }
    // Decides the Custom gesture bits for a press at a point of this view.
    void setGestureShouldRecognizeTouch(std::function<bool(DrawerController *, QPointF)> decide);

    // The side open, or going to be open while it animates.
    bool isOpen() const { return m_openSide != DrawerSide::None; }
    // How far the centre is moved right now.
    double visibleLeftDrawerWidth() const;

    void openDrawerSide(DrawerSide side, bool animated, std::function<void(bool finished)> completion = {});
    void closeDrawer(bool animated, std::function<void(bool finished)> completion = {});
    void toggleDrawerSide(DrawerSide side, bool animated, std::function<void(bool finished)> completion = {});

protected:
    void loadView() override;
    void loadChildViews() override;
    QList<ViewController *> childViewControllersForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Press { None, Center, Drawer };

    void layout();
    void placeCenter();
    void placeLeft();
    void moveCenter(double x, bool animated, std::function<void(bool)> done);
    void settle(bool open, bool animated, std::function<void(bool)> completion);
    bool mouseEvent(QWidget *target, QMouseEvent *event);
    bool onNavigationBar(QWidget *target) const;
    bool onBarButton(QWidget *target) const;
    bool openGestureAllowed(QWidget *target, QPointF at) const;
    bool closePanAllowed(QWidget *target, QPointF at, Press where) const;
    void beginDrag();
    void endDrag(double x);

    QPointer<ViewController> m_center;
    QPointer<ViewController> m_left;
    double m_maximumLeftDrawerWidth = kDefaultMaximumDrawerWidth;
    bool m_shouldStretchDrawer = true;
    OpenDrawerGestureModes m_openMask = OpenDrawerGestureMode::None;
    CloseDrawerGestureModes m_closeMask = CloseDrawerGestureMode::None;
    std::function<bool(DrawerController *, QPointF)> m_customGesture;
    DrawerSide m_openSide = DrawerSide::None;
    quint64 m_moveSerial = 0;

    // The drag in progress.
    Press m_press = Press::None;
    QPointer<QWidget> m_pressTarget;
    QPointF m_pressAt;
    double m_pressCenterX = 0;
    bool m_dragging = false;
    bool m_dragAllowed = false;
    bool m_tapAllowed = false;
    bool m_swallow = false;
    bool m_sendingCancel = false;
};

} // namespace kit
