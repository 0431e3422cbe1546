/*
 * Manages the full-screen screen's orientation. loadView sizes the root view for the orientation
 * it will show. turnWindowForPresentation and rotateToInterfaceOrientation turn the window and
 * remember it in m_turnedWindow. willRotateToInterfaceOrientation animates the subtitle strip to
 * its place for the coming orientation. turnWindowBack returns a turned window to portrait on
 * disappearance or destruction. fillWindow keeps the root view matching the window while it is the
 * window's direct child.
 */
#include "video/player/FullScreenViewController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "video/player/FullScreenView.h"
#include "video/player/VideoPlayerKit.h"

namespace {

bool isLandscape(Qt::ScreenOrientation orientation)
{
    return orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation;
}

kit::Window *windowOf(const kit::ViewController *controller)
{
    // Uses the window the loaded view sits in. Before loading, or when that window is not a
    // kit::Window, it falls back to the key window, which may itself be null.
    auto *window = controller->isViewLoaded() ? qobject_cast<kit::Window *>(const_cast<kit::ViewController *>(controller)->view()->window()) : nullptr;
    return window ? window : kit::Window::keyWindow();
}

} // namespace

FullScreenViewController::FullScreenViewController(QObject *parent) : kit::ViewController(parent)
{
    setModalTransitionStyle(kit::ModalTransitionStyle::CrossDissolve);
}

FullScreenViewController::~FullScreenViewController()
{
    turnWindowBack();
}

VideoPlayerKit *FullScreenViewController::videoPlayerController() const
{
    return m_videoPlayerController;
}

void FullScreenViewController::setVideoPlayerController(VideoPlayerKit *kit)
{
    m_videoPlayerController = kit;
}

Qt::ScreenOrientations FullScreenViewController::supportedInterfaceOrientations() const
{
    if (m_allowPortraitFullscreen)
        return Qt::PortraitOrientation | Qt::InvertedPortraitOrientation | Qt::LandscapeOrientation
               | Qt::InvertedLandscapeOrientation;
    // Without portrait permission, only the two landscape orientations are offered.
    return Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
}

void FullScreenViewController::loadView()
{
    // Made at the size it will take, so that what goes into it is laid out for it at once.
    QSizeF size = kit::DeviceProfile::current().screenSize;
    // Without portrait, the screen size is swapped to landscape: a 320 × 568 screen gives a 568 ×
    // 320 view.
    if (!m_allowPortraitFullscreen)
        size.transpose();
    m_fullScreenView = new FullScreenView(QRectF(QPointF(0, 0), size));
    setView(m_fullScreenView);
}

void FullScreenViewController::willRotateToInterfaceOrientation(Qt::ScreenOrientation orientation, double duration)
{
    QWidget *strip = m_subViewForFullScreen;
    // Inverted portrait leaves the strip where it is. Without a strip there is nothing to move.
    if (!strip || orientation == Qt::InvertedPortraitOrientation)
        return;
    // The root view's frame before the turn is the window's as it lies now: the view itself was
    // made at the size it has after the turn.
    const kit::Window *window = windowOf(this);
    // The window's size, or the screen's when no window is found.
    const QRectF v(QPointF(0, 0), window ? QSizeF(window->size()) : kit::DeviceProfile::current().screenSize);
    QRectF to;
    if (isLandscape(orientation)) {
        // v is still the portrait frame, so its width is the landscape height. With width 320 and
        // controls shown, y = 320 − 40 − 38 = 242; hidden controls give 282. The strip spans the
        // screen's long side.
        const double y = m_isHideControls ? v.width() - kStripHeight : v.width() - kControlBarHeight - kStripHeight;
        to = QRectF(0, y, kit::DeviceProfile::current().screenSize.height(), kStripHeight);
    } else {
        // Turning to portrait, v is the landscape frame. For 568 × 320, y = 320 − 20 − 40 − 38 =
        // 222 and the width is 588.
        to = QRectF(0, v.height() - 20 - kControlBarHeight - kStripHeight, v.width() + 20, kStripHeight);
    }
    kit::Animation::animate(this, duration, [strip, to] { kit::setFrame(strip, to); });
}

void FullScreenViewController::rotateToInterfaceOrientation(Qt::ScreenOrientation orientation)
{
    kit::Window *window = windowOf(this);
    // Returns without a window, for an unsupported orientation, or when the window already has
    // that orientation. m_turnedWindow is therefore set only when a turn actually happens.
    if (!window || !(supportedInterfaceOrientations() & orientation) || window->interfaceOrientation() == orientation)
        return;
    // The strip moves first, while the window still has its frame from before the turn.
    willRotateToInterfaceOrientation(orientation, kStripAnimationDuration);
    window->setInterfaceOrientation(orientation);
    // Remembered so that turnWindowBack can return this window to portrait.
    m_turnedWindow = window;
    fillWindow();
}

void FullScreenViewController::fillWindow()
{
    // Acts only while the root view is the window's direct child; otherwise its frame is left as
    // it is.
    if (kit::Window *window = windowOf(this); window && view()->parentWidget() == window)
        view()->setFrame(QRectF(window->rect()));
}

void FullScreenViewController::turnWindowForPresentation()
{
    kit::Window *window = windowOf(this);
    // The window turns only when its current orientation is unsupported. With portrait allowed, a
    // portrait window stays portrait.
    if (window && !(supportedInterfaceOrientations() & window->interfaceOrientation()))
        rotateToInterfaceOrientation(Qt::LandscapeOrientation);
}

void FullScreenViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Turning before fillWindow lets the view take the turned window's size.
    turnWindowForPresentation();
    fillWindow();
}

void FullScreenViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // The presentation sized the view for the window as it was when it began.
    fillWindow();
}

void FullScreenViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // The strip is moved for portrait at once (duration 0), but only when this screen turned the
    // window and its view exists.
    if (m_turnedWindow && isViewLoaded())
        willRotateToInterfaceOrientation(Qt::PortraitOrientation, 0);
    turnWindowBack();
}

void FullScreenViewController::turnWindowBack()
{
    // Acts only on a window this screen turned and that still exists. The pointer is then cleared,
    // so a second call does nothing.
    if (m_turnedWindow)
        m_turnedWindow->setInterfaceOrientation(Qt::PortraitOrientation);
    m_turnedWindow = nullptr;
}
