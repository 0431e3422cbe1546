#pragma once

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/media/KeyValueObservable.h"
#include "kit/media/MediaTime.h"
#include "kit/media/Player.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class FullScreenViewController;
class VideoPlayerView;

namespace kit {
class GestureRecognizer;
class PinchGestureRecognizer;
class View;
}

// What a screen hears from its player kit. Every operation is optional: the defaults are what the
// kit does when its delegate does not answer.
class VideoPlayerDelegate {
public:
    virtual ~VideoPlayerDelegate() = default;

    // "Video Start" (or "Video Live Start" for a stream) when a video starts, "Video Complete"
    // when it has played to its end; with its id and title (empty texts when none were given).
    virtual void trackEvent(const QString &event, const QString &videoID, const QString &title) {}
    // The position in seconds, at every clock tick of a video with a finite duration and at every
    // move of the scrubber.
    virtual void updateCurrentPlayingTime(double seconds) {}
    // The subtitle strip laid over the full-screen video, asked for on the first entry into full
    // screen; nullptr for none (the default). The full-screen screen takes it into its view.
    virtual QWidget *fullScreenSubTitleView() { return nullptr; }
    // Asked 1 s after the item became ready when nothing has started or paused playback by then:
    // false keeps the video paused. std::nullopt (the default) does not answer: playback starts.
    virtual std::optional<bool> shouldPlayWhenVideoIsReady() { return std::nullopt; }
    // After full screen has been entered (true) and after it has been left (false).
    virtual void setFullScreenToggled(bool toggled) {}
};

// The player controller's interface.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    // Starts a video: the URL, and optionally a title, an id and a share URL (empty for none;
    // the share URL then is the video's URL). A stream has no end; playInFullScreen starts it in
    // full screen, where it stays.
    virtual void playVideoWithTitle(const QString &title, const QUrl &URL, const QString &videoID, const QUrl &shareURL,
                                    bool isStreaming, bool playInFullScreen) = 0;
    virtual void launchFullScreen() = 0;
    virtual void minimizeVideo() = 0;
    // Pauses a playing video, plays a paused one (the play/pause button's action).
    virtual void playPauseHandler() = 0;

    // "title", "videoID", "isStreaming" and "shareURL" of the video now loaded; empty before the
    // first one.
    virtual QVariantMap currentVideoInfo() const = 0;
    // Held weakly: a delegate that is a QObject is forgotten when it is destroyed.
    virtual VideoPlayerDelegate *delegate() const = 0;
    virtual void setDelegate(VideoPlayerDelegate *delegate) = 0;
    virtual bool fullScreenModeToggled() const = 0;
    // The time-left label shows the total duration instead of the time remaining.
    virtual bool showStaticEndTime() const = 0;
    virtual void setShowStaticEndTime(bool show) = 0;
    virtual bool allowPortraitFullscreen() const = 0;
    virtual void setAllowPortraitFullscreen(bool allow) = 0;
    virtual bool isPlaying() const = 0;
};

// The app's player controller. A screen makes one kit (videoPlayerWithContainingViewController),
// places the kit's view in its layout, makes itself the delegate and starts videos. The kit owns
// the platform player and its item, drives the control bar of its VideoPlayerView, hides the
// controls 4 s after they were last shown while a video plays, moves its view into a landscape
// full-screen screen and back, and posts:
//   "VideoPlayerWillShowControlsNotification"  as the controls begin to show,
//   "VideoPlayerWillHideControlsNotitication"   as they begin to hide (the name is spelled so),
//   "VideoPlayerVideoChangedNotification"       when a video starts, with currentVideoInfo,
// all with the kit as object.
//
// Stopping playback (the screen's part): kit->stopPlayback(), then delete kit (or let it go
// otherwise; its view goes with it).
//
// A failed item stops the spinner, and the title says "视频获取失败" until the next video.
class VideoPlayerKit : public kit::ViewController, public VideoPlayer {
    Q_OBJECT
public:
    static const QString willShowControlsNotification; // "VideoPlayerWillShowControlsNotification"
    static const QString willHideControlsNotification; // "VideoPlayerWillHideControlsNotitication"
    static const QString videoChangedNotification;     // "VideoPlayerVideoChangedNotification"
    static const QString failedTitle;                  // "视频获取失败"

    static constexpr double kControlsAnimationDuration = 0.4;
    static constexpr double kControlsHideDelay = 4.0;
    static constexpr double kReadyCheckDelay = 1.0;
    static constexpr double kFullScreenAnimationDuration = 0.45;
    static constexpr double kFadeInDuration = 0.25;

    // A new kit, parentless: the caller owns it. Every screen passes (itself, nullptr, true).
    static VideoPlayerKit *videoPlayerWithContainingViewController(kit::ViewController *containingViewController,
                                                                   kit::View *optionalTopView,
                                                                   bool hideTopViewWithControls);
    VideoPlayerKit(kit::ViewController *containingViewController, kit::View *optionalTopView,
                   bool hideTopViewWithControls, QObject *parent = nullptr);
    ~VideoPlayerKit() override;

    // VideoPlayer
    void playVideoWithTitle(const QString &title, const QUrl &URL, const QString &videoID, const QUrl &shareURL,
                            bool isStreaming, bool playInFullScreen) override;
    void launchFullScreen() override;
    void minimizeVideo() override;
    void playPauseHandler() override;
    QVariantMap currentVideoInfo() const override { return m_currentVideoInfo; }
    VideoPlayerDelegate *delegate() const override;
    void setDelegate(VideoPlayerDelegate *delegate) override;
    bool fullScreenModeToggled() const override { return m_fullScreenModeToggled; }
    bool showStaticEndTime() const override { return m_showStaticEndTime; }
    void setShowStaticEndTime(bool show) override { m_showStaticEndTime = show; }
    bool allowPortraitFullscreen() const override { return m_allowPortraitFullscreen; }
    void setAllowPortraitFullscreen(bool allow) override { m_allowPortraitFullscreen = allow; }
    bool isPlaying() const override;

    VideoPlayerView *videoPlayerView();
    kit::media::Player *videoPlayer() const { return m_videoPlayer; }
    // nullptr lets go of the player (deleted in a later turn) and cancels a pending ready check.
    void setVideoPlayer(kit::media::Player *player);
    FullScreenViewController *fullscreenViewController() const;
    // Presents and dismisses full screen; held weakly. Without one the key window's root does.
    kit::ViewController *frontViewController() const { return m_frontViewController; }
    void setFrontViewController(kit::ViewController *controller) { m_frontViewController = controller; }
    kit::ViewController *containingViewController() const { return m_containingViewController; }
    kit::View *topView() const { return m_topView; }
    void setTopView(kit::View *topView);
    QRectF previousBounds() const { return m_previousBounds; }
    QSizeF videoNaturalSize() const { return m_videoNaturalSize; }
    bool isAlwaysFullscreen() const { return m_isAlwaysFullscreen; }
    bool seekToZeroBeforePlay() const { return m_seekToZeroBeforePlay; }
    bool callToPauseOrNot() const { return m_callToPauseOrNot; }
    bool hasPendingReadyCheck() const { return m_readyCheck.isActive(); }

    // Installs a new item for the URL (a new player for the first one).
    void setURL(const QUrl &url);
    void removeObserversFromVideoPlayerItem();
    void removePlayerTimeObservers();
    // In this order, each safe when the player is already gone: the item and time observers
    // removed, the player paused and emptied, the player dropped (which also cancels a pending
    // ready check).
    void stopPlayback();
    bool hasTimeObservers() const;

    // The controls' actions, for the view's controls and gestures (and for tests).
    void fullScreenButtonHandler();
    void shareButtonHandler();
    void presentShareOptions();
    void scrubbingDidBegin();
    void scrubberIsScrolling();
    void scrubbingDidEnd();
    void videoTapHandler();
    void pinchGesture(kit::GestureRecognizer *recognizer);
    void showControls();
    void hideControlsAnimated(bool animated);
    void syncPlayClock();
    void syncScrubber();

    // Whole seconds as a clock: "mm:ss" below an hour, "HH:mm:ss" from one (hours run past 24).
    // Negative and non-finite values read as zero.
    static QString stringFormattedTimeFromSeconds(double seconds);

    bool prefersStatusBarHidden() const { return true; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void observeValueForKeyPath(const kit::media::KeyValueChange &change);
    void itemBecameReady();
    void itemFailed();
    void playVideo();
    void updatePlaybackProgress();
    void playerItemDidReachEnd();
    void syncPlayPauseButtons();
    kit::media::MediaTime playerItemDuration() const;
    void showClock(double position, double remaining, double duration);
    bool isPortraitVideo() const;
    void setStatusBarHidden(bool hidden, bool animated);
    bool touchReachesGestures(const QPointF &point) const;
    void trackEvent(const QString &event, const QString &videoID, const QString &title);

    QPointer<kit::ViewController> m_containingViewController;
    QPointer<kit::View> m_topView;
    bool m_hideTopViewWithControls = false;
    VideoPlayerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    QVariantMap m_currentVideoInfo;
    QPointer<VideoPlayerView> m_videoPlayerView;
    QPointer<kit::media::Player> m_videoPlayer;
    QPointer<FullScreenViewController> m_fullscreenViewController;
    QPointer<kit::ViewController> m_frontViewController;
    kit::media::TimeObserverToken m_scrubberTimeObserver;
    kit::media::TimeObserverToken m_playClockTimeObserver;
    QList<kit::media::KeyValueObservation> m_observations;
    kit::ObserverToken m_endObservation;
    kit::ObserverToken m_topViewHideObservation;
    kit::ObserverToken m_topViewShowObservation;
    kit::TimerHandle m_readyCheck;
    kit::TimerHandle m_autoHide;
    QRectF m_previousBounds;
    QSizeF m_videoNaturalSize;

    bool m_playWhenReady = false;
    bool m_scrubBuffering = false;
    bool m_showShareOptions = false;
    bool m_callToPauseOrNot = false;
    bool m_fullScreenModeToggled = false;
    bool m_showStaticEndTime = false;
    bool m_allowPortraitFullscreen = false;
    bool m_restoreVideoPlayStateAfterScrubbing = false;
    bool m_seekToZeroBeforePlay = false;
    bool m_playerIsBuffering = false;
    bool m_isAlwaysFullscreen = false;
};
