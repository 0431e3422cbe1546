#pragma once

#include "kit/view/View.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kit {

class ViewController;

// The app's one window, the phone's screen: the size of the device profile's screen, in points
// (one point, one pixel). From the bottom up it holds the root screen's view, the views of
// presented screens, the status bar (20 points, over everything but the overlay) and the overlay
// layer for pop-ups and toasts, which lets touches through wherever it has no children.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStatusBarHeight = 20;

    explicit Window(QWidget *parent = nullptr);
    explicit Window(const QSize &size, QWidget *parent = nullptr);
    // Deletes the screens it owns first; a window going away is laid out no more and turns no more.
    ~Window() override;

    ViewController *rootViewController() const;
    // The old root disappears and is let go (see ViewController); the new one appears when the
    // window is visible.
    void setRootViewController(ViewController *controller);
    // Shows the window and makes it the key window; the root screen appears.
    void makeKeyAndVisible();
    static Window *keyWindow();

    View *overlayLayer() const { return m_overlay; }

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    // (0, 0, width, 20), or empty while hidden.
    QRectF statusBarFrame() const;

    // The window as it looks now, and the same saved as a PNG (false when it cannot be written).
    QImage snapshotImage();
    bool snapshot(const QString &pngPath);

    // For presentation: puts a presented screen's view over the others, under the status bar.
    void addPresentedView(View *view);

    // The orientation of the interface, portrait unless a screen turns it. Turned to landscape the
    // window lies on its side (the screen's width and height exchanged); the status bar and the
    // overlay follow, the root screen's view keeps its portrait size under the screens that cover
    // it, and the screen that turned the window lays out its own view.
    Qt::ScreenOrientation interfaceOrientation() const { return m_orientation; }
    void setInterfaceOrientation(Qt::ScreenOrientation orientation);
    // The portrait size, the phone's screen bounds whatever the orientation.
    QSize screenSize() const { return m_screenSize; }

Q_SIGNALS:
    // A press on the status bar area, at a point in window coordinates. The window itself then
    // scrolls its one visible scroll view that scrolls to top, as the phone does.
    void statusBarTapped(QPointF position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutLayers();

    QPointer<ViewController> m_root;
    View *m_statusBar = nullptr;
    View *m_overlay = nullptr;
    bool m_statusBarHidden = false;
    QSize m_screenSize;
    Qt::ScreenOrientation m_orientation = Qt::PortraitOrientation;
    bool m_closing = false;
};

} // namespace kit
