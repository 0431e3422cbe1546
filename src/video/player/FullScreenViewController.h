#pragma once

#include "kit/screens/ViewController.h"

#include <QPointer>

class FullScreenView;
class VideoPlayerKit;

namespace kit {
class Window;
}

// Shows the player's view full screen, in landscape unless portrait is allowed too, and keeps the
// full-screen subtitle strip in place as the interface turns.
//
// Turning: the window lies on its side while this screen is shown (it turns the interface to
// landscape as it appears and back to portrait as it goes), so in landscape its view's frame is
// the landscape one: 568 × 320 on a phone. Where a screen measures the full-screen view in the
// portrait window's coordinates (the phone's 320-point width), that is this frame's height.
class FullScreenViewController : public kit::ViewController {
    Q_OBJECT
public:
    // The strip's height, and the control bar's.
    static constexpr double kStripHeight = 38;
    static constexpr double kControlBarHeight = 40;
    static constexpr double kStripAnimationDuration = 0.3;

    explicit FullScreenViewController(QObject *parent = nullptr);
    // Turns the window back if it goes while it holds it on its side.
    ~FullScreenViewController() override;

    FullScreenView *fullScreenView() const { return m_fullScreenView; }
    VideoPlayerKit *videoPlayerController() const;
    void setVideoPlayerController(VideoPlayerKit *kit);
    bool allowPortraitFullscreen() const { return m_allowPortraitFullscreen; }
    void setAllowPortraitFullscreen(bool allow) { m_allowPortraitFullscreen = allow; }
    bool isHideControls() const { return m_isHideControls; }
    void setIsHideControls(bool hide) { m_isHideControls = hide; }
    QWidget *subViewForFullScreen() const { return m_subViewForFullScreen; }
    void setSubViewForFullScreen(QWidget *view) { m_subViewForFullScreen = view; }

    bool shouldAutorotate() const { return true; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const;
    // Moves the strip for the coming orientation, from the frame before the turn of the window it
    // fills (the key window while it is in none).
    void willRotateToInterfaceOrientation(Qt::ScreenOrientation orientation, double duration);
    // Turns the window (calling willRotateToInterfaceOrientation first) when the orientation is
    // allowed and differs from the window's.
    void rotateToInterfaceOrientation(Qt::ScreenOrientation orientation);
    // Before the presentation: turns the window to landscape unless its orientation is allowed,
    // so that the screen is presented at the size it keeps.
    void turnWindowForPresentation();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void fillWindow();
    void turnWindowBack();

    FullScreenView *m_fullScreenView = nullptr;
    QPointer<VideoPlayerKit> m_videoPlayerController;
    bool m_allowPortraitFullscreen = false;
    bool m_isHideControls = false;
    QPointer<QWidget> m_subViewForFullScreen;
    QPointer<kit::Window> m_turnedWindow;
};
