/*
 * Drives one inline video player and its full-screen mode. playVideoWithTitle resets the view and
 * calls setURL, which makes or reuses the Player, replaces its item, and routes status, buffer,
 * loaded-range and external-playback changes to observeValueForKeyPath. When the item is ready, a
 * delayed check starts playback unless the user paused or the delegate declines. Playback adds
 * periodic observers that keep the scrubber and clock in step. Controls show and auto-hide,
 * posting notifications that the top view follows. launchFullScreen and minimizeVideo move the
 * view between the containing screen and a presented FullScreenViewController.
 */
#include "video/player/VideoPlayerKit.h"

#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/media/NowPlayingInfoCenter.h"
#include "kit/media/PlayerItem.h"
#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "kit/view/GestureRecognizer.h"
#include "video/player/AirplayActiveView.h"
#include "video/player/FullScreenView.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerView.h"

#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;
using kit::media::KeyValueChange;
using kit::media::MediaTime;
using kit::media::Player;
using kit::media::PlayerItem;

const QString VideoPlayerKit::willShowControlsNotification = u"VideoPlayerWillShowControlsNotification"_s;
const QString VideoPlayerKit::willHideControlsNotification = u"VideoPlayerWillHideControlsNotitication"_s;
const QString VideoPlayerKit::videoChangedNotification = u"VideoPlayerVideoChangedNotification"_s;
const QString VideoPlayerKit::failedTitle = u"视频获取失败"_s;

namespace {

const QString kStartEvent = u"Video Start"_s;
const QString kLiveStartEvent = u"Video Live Start"_s;
const QString kCompleteEvent = u"Video Complete"_s;

// When the scrubber has no width yet, it follows the video twice a second.
constexpr double kUnlaidScrubberInterval = 0.5;

} // namespace

VideoPlayerKit *VideoPlayerKit::videoPlayerWithContainingViewController(kit::ViewController *containingViewController,
                                                                        kit::View *optionalTopView,
                                                                        bool hideTopViewWithControls)
{
    // The player is created with no parent QObject, so the caller owns it.
    return new VideoPlayerKit(containingViewController, optionalTopView, hideTopViewWithControls);
}

VideoPlayerKit::VideoPlayerKit(kit::ViewController *containingViewController, kit::View *optionalTopView,
                               bool hideTopViewWithControls, QObject *parent)
    : kit::ViewController(parent),
      m_containingViewController(containingViewController),
      m_hideTopViewWithControls(hideTopViewWithControls)
{
    // Runs after the hide flag is stored, because setTopView observes the control notifications
    // only when that flag is true.
    setTopView(optionalTopView);
}

VideoPlayerKit::~VideoPlayerKit()
{
    // Pending calls are cancelled first so neither runs against a player being destroyed.
    m_readyCheck.cancel();
    m_autoHide.cancel();
    if (kit::Context::exists())
        kit::NotificationCenter::defaultCenter().removeObserver(this);
    removeObserversFromVideoPlayerItem();
    removePlayerTimeObservers();
    if (m_videoPlayer)
        m_videoPlayer->deleteLater();
}

VideoPlayerView *VideoPlayerKit::videoPlayerView()
{
    // view() loads the view on first use: loadView sets m_videoPlayerView, and viewDidLoad wires
    // its buttons, scrubber and gestures.
    view();
    return m_videoPlayerView;
}

FullScreenViewController *VideoPlayerKit::fullscreenViewController() const
{
    return m_fullscreenViewController;
}

void VideoPlayerKit::loadView()
{
    m_videoPlayerView = new VideoPlayerView(QRectF());
    setView(m_videoPlayerView);
}

void VideoPlayerKit::viewDidLoad()
{
    m_currentVideoInfo = {};
    VideoPlayerView *v = m_videoPlayerView;
    v->playPauseButton()->addTarget(this, "playPauseHandler", [this](kit::Button *) { playPauseHandler(); });
    v->fullScreenButton()->addTarget(this, "fullScreenButtonHandler", [this](kit::Button *) { fullScreenButtonHandler(); });
    v->shareButton()->addTarget(this, "shareButtonHandler", [this](kit::Button *) { shareButtonHandler(); });
    kit::Slider *scrubber = v->videoScrubber();
    scrubber->addTarget(this, "scrubbingDidBegin", [this](kit::Slider *) { scrubbingDidBegin(); }, kit::ControlEvent::TouchDown);
    scrubber->addTarget(this, "scrubberIsScrolling", [this](kit::Slider *) { scrubberIsScrolling(); },
                        kit::ControlEvent::ValueChanged);
    scrubber->addTarget(this, "scrubbingDidEnd", [this](kit::Slider *) { scrubbingDidEnd(); },
                        kit::ControlEvent::TouchUpInside | kit::ControlEvent::TouchUpOutside);

    // Tap and pinch share one filter. A touch on the control bar or the share button does not
    // reach them, so pressing a control does not also toggle the controls or full screen. Each
    // callback is guarded by this object's life.
    const auto filter = kit::guard(
        this, [this](kit::GestureRecognizer *, QPointF point) { return touchReachesGestures(point); });
    auto *tap = new kit::TapGestureRecognizer(kit::guard(this, [this](kit::GestureRecognizer *) { videoTapHandler(); }));
    tap->setShouldReceiveTouch(filter);
    tap->attach(v);
    auto *pinch = new kit::PinchGestureRecognizer(
        kit::guard(this, [this](kit::GestureRecognizer *recognizer) { pinchGesture(recognizer); }));
    pinch->setShouldReceiveTouch(filter);
    pinch->attach(view());
}

bool VideoPlayerKit::touchReachesGestures(const QPointF &point) const
{
    const VideoPlayerView *v = m_videoPlayerView;
    return v && !v->playerControlBar()->frame().contains(point) && !v->shareButton()->frame().contains(point);
}

void VideoPlayerKit::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // In full screen with the control bar hidden (alpha 0), the status bar stays hidden when the
    // screen reappears.
    setStatusBarHidden(m_fullScreenModeToggled && m_videoPlayerView->playerControlBar()->alpha() == 0, false);
}

VideoPlayerDelegate *VideoPlayerKit::delegate() const
{
    // A delegate set as a QObject is not returned once m_delegateObject reads null. A delegate
    // that is not a QObject is returned as it is.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void VideoPlayerKit::setDelegate(VideoPlayerDelegate *delegate)
{
    m_delegate = delegate;
    // m_delegateIsObject records which of the two cases applies, so delegate() knows whether the
    // object pointer's null means deleted.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject;
}

void VideoPlayerKit::trackEvent(const QString &event, const QString &videoID, const QString &title)
{
    if (VideoPlayerDelegate *d = delegate())
        d->trackEvent(event, videoID, title);
}

bool VideoPlayerKit::isPlaying() const
{
    return m_videoPlayer && m_videoPlayer->rate() != 0;
}

void VideoPlayerKit::setVideoPlayer(Player *player)
{
    // Setting the current player again returns early, so the player is never scheduled for
    // deletion while it stays in use.
    if (player == m_videoPlayer)
        return;
    // A check queued for the old player must not start whatever plays next.
    m_readyCheck.cancel();
    if (m_videoPlayer)
        m_videoPlayer->deleteLater();
    m_videoPlayer = player;
}

void VideoPlayerKit::setTopView(kit::View *topView)
{
    m_topView = topView;
    auto &center = kit::NotificationCenter::defaultCenter();
    // Old observations are removed before anything else, so a second call never adds duplicates.
    // With no top view, or hiding off, no new ones are added.
    m_topViewHideObservation.remove();
    m_topViewShowObservation.remove();
    if (!topView || !m_hideTopViewWithControls)
        return;
    // Posted on the main thread, so the main queue's observers run at once.
    m_topViewHideObservation = center.addObserver(this, willHideControlsNotification, this, [this](const kit::Notification &) {
        if (kit::View *top = m_topView)
            kit::Animation::animate(this, kControlsAnimationDuration, [top] { top->setAlpha(0); });
    });
    m_topViewShowObservation = center.addObserver(this, willShowControlsNotification, this, [this](const kit::Notification &) {
        if (m_topView)
            m_topView->setAlpha(1);
    });
}

// Starting a video.

void VideoPlayerKit::playVideoWithTitle(const QString &title, const QUrl &URL, const QString &videoID, const QUrl &shareURL,
                                        bool isStreaming, bool playInFullScreen)
{
    VideoPlayerView *v = videoPlayerView();
    // Reset so that isPortraitVideo reads false (0 < 0) until the new item is ready.
    m_videoNaturalSize = QSizeF(0, 0);
    if (m_videoPlayer)
        m_videoPlayer->pause();
    v->activityIndicator()->startAnimating();
    v->progressView()->setProgress(0, false);
    showControls();

    // shareURL falls back to the play URL when it is empty.
    m_currentVideoInfo = {
        {u"title"_s, title},
        {u"videoID"_s, videoID},
        {u"isStreaming"_s, isStreaming},
        {u"shareURL"_s, shareURL.isEmpty() ? URL : shareURL},
    };
    kit::NotificationCenter::defaultCenter().post(videoChangedNotification, this, m_currentVideoInfo);
    trackEvent(isStreaming ? kLiveStartEvent : kStartEvent, videoID, title);

    v->currentPositionLabel()->setText(u"00:00"_s);
    v->timeLeftLabel()->setText(u"00:00"_s);
    v->videoScrubber()->setValue(0);
    v->setTitle(title);

    QVariantMap nowPlaying;
    // The now-playing info is replaced even for an empty title, so the previous video's title does
    // not linger.
    if (!title.isEmpty())
        nowPlaying.insert(QString::fromLatin1(kit::media::NowPlayingInfoCenter::kTitle), title);
    kit::media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(nowPlaying);

    // syncPlayPauseButtons then shows play, because the old player was paused above, or there is
    // none.
    setURL(URL);
    syncPlayPauseButtons();

    // Once set, m_isAlwaysFullscreen stays true; a later call without playInFullScreen does not
    // clear it.
    if (playInFullScreen) {
        m_isAlwaysFullscreen = true;
        launchFullScreen();
    }
}

void VideoPlayerKit::setURL(const QUrl &url)
{
    VideoPlayerView *v = videoPlayerView();
    // What was queued for the item being replaced is not the new item's.
    m_readyCheck.cancel();
    PlayerItem *item = PlayerItem::playerItemWithURL(url);
    const QString keys[] = {QString::fromLatin1(PlayerItem::kStatusKey),
                            QString::fromLatin1(PlayerItem::kPlaybackBufferEmptyKey),
                            QString::fromLatin1(PlayerItem::kPlaybackLikelyToKeepUpKey),
                            QString::fromLatin1(PlayerItem::kLoadedTimeRangesKey)};
    // An existing player keeps its view and external-playback settings. Its own key observations
    // live in m_observations too, so they are removed here and added again below. A new player is
    // made with the item and handed to the view.
    if (m_videoPlayer) {
        removeObserversFromVideoPlayerItem();
        m_videoPlayer->replaceCurrentItemWithPlayerItem(item);
    } else {
        m_videoPlayer = Player::playerWithPlayerItem(item);
        m_videoPlayer->setUsesExternalPlaybackWhileExternalScreenIsActive(true);
        m_videoPlayer->setAllowsExternalPlayback(true);
        v->setPlayer(m_videoPlayer);
    }
    for (const QString &key : keys)
        m_observations << item->addObserver(this, key, [this](const KeyValueChange &change) { observeValueForKeyPath(change); });
    for (const char *key : {Player::kAirPlayVideoActiveKey, Player::kExternalPlaybackActiveKey})
        m_observations << m_videoPlayer->addObserver(this, QString::fromLatin1(key),
                                                     [this](const KeyValueChange &change) { observeValueForKeyPath(change); });
    // One registration per item, removed with the item's other observations.
    m_endObservation = kit::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(PlayerItem::kDidPlayToEndTimeNotification), item,
        [this](const kit::Notification &) { playerItemDidReachEnd(); });
}

void VideoPlayerKit::removeObserversFromVideoPlayerItem()
{
    for (kit::media::KeyValueObservation &observation : m_observations)
        observation.remove();
    m_observations.clear();
    m_endObservation.remove();
}

void VideoPlayerKit::stopPlayback()
{
    // Observers go before the item is removed, so none fire for the emptied player.
    // setVideoPlayer(nullptr) then schedules the player's deletion.
    removeObserversFromVideoPlayerItem();
    removePlayerTimeObservers();
    if (m_videoPlayer) {
        m_videoPlayer->pause();
        m_videoPlayer->replaceCurrentItemWithPlayerItem(nullptr);
    }
    setVideoPlayer(nullptr);
}

void VideoPlayerKit::removePlayerTimeObservers()
{
    m_scrubberTimeObserver.remove();
    m_playClockTimeObserver.remove();
}

bool VideoPlayerKit::hasTimeObservers() const
{
    return m_scrubberTimeObserver.isActive() || m_playClockTimeObserver.isActive();
}

// Observed changes.

void VideoPlayerKit::observeValueForKeyPath(const KeyValueChange &change)
{
    VideoPlayerView *v = m_videoPlayerView;
    // Changes that arrive after the view is gone or the player has been dropped are ignored.
    if (!v || !m_videoPlayer)
        return;
    if (change.object == m_videoPlayer) {
        // The AirPlay cover shows when the changed key reads true and hides when it reads false.
        if (change.keyPath == QLatin1String(Player::kExternalPlaybackActiveKey)
            || change.keyPath == QLatin1String(Player::kAirPlayVideoActiveKey))
            v->airplayIsActiveView()->setHidden(!change.newValue.toBool());
        return;
    }
    PlayerItem *item = m_videoPlayer->currentItem();
    // Changes from an item that is no longer current are ignored.
    if (!item || change.object != item)
        return;
    if (change.keyPath == QLatin1String(PlayerItem::kStatusKey)) {
        if (item->status() == PlayerItem::Status::Failed)
            itemFailed();
        else if (item->status() == PlayerItem::Status::ReadyToPlay)
            itemBecameReady();
    } else if (change.keyPath == QLatin1String(PlayerItem::kPlaybackBufferEmptyKey)) {
        if (item->isPlaybackBufferEmpty()) {
            m_playerIsBuffering = true;
            v->activityIndicator()->startAnimating();
            syncPlayPauseButtons();
        }
    } else if (change.keyPath == QLatin1String(PlayerItem::kPlaybackLikelyToKeepUpKey)) {
        if (item->isPlaybackLikelyToKeepUp()) {
            // Resumes only when nothing is playing, the user has not paused, and playback was
            // wanted: waiting on the ready check, recovering from an empty buffer, or finishing a
            // scrub.
            if (!isPlaying() && !m_callToPauseOrNot && (m_playWhenReady || m_playerIsBuffering || m_scrubBuffering))
                playVideo();
            v->activityIndicator()->stopAnimating();
        }
    } else if (change.keyPath == QLatin1String(PlayerItem::kLoadedTimeRangesKey)) {
        const QList<kit::media::TimeRange> ranges = item->loadedTimeRanges();
        // Only the first loaded range counts. Loaded to 30 s of a 120 s item gives a progress of
        // 0.25.
        const double loaded = ranges.isEmpty() ? 0 : ranges.first().start + ranges.first().duration;
        const double duration = item->duration().isNumeric() ? item->duration().seconds() : 0;
        // No share of an unknown, endless or empty duration.
        if (std::isfinite(duration) && duration > 0 && std::isfinite(loaded))
            v->progressView()->setProgress(loaded / duration, true);
    }
}

void VideoPlayerKit::itemFailed()
{
    // Tears down observers and the player as stopPlayback does. The title then shows failedTitle
    // and the controls come up.
    removeObserversFromVideoPlayerItem();
    removePlayerTimeObservers();
    setVideoPlayer(nullptr);
    // Said, rather than a spinner turning for ever.
    VideoPlayerView *v = m_videoPlayerView;
    v->activityIndicator()->stopAnimating();
    v->setTitle(failedTitle);
    syncPlayPauseButtons();
    showControls();
}

void VideoPlayerKit::itemBecameReady()
{
    // Lets a later keep-up change start playback even before the ready check has run.
    m_playWhenReady = true;
    m_videoNaturalSize = QSizeF(0, 0);
    // Reading the track size may throw. Any failure leaves 0 × 0, so the video counts as not
    // portrait.
    try {
        if (PlayerItem *item = m_videoPlayer->currentItem())
            m_videoNaturalSize = item->firstVideoTrackNaturalSize();
    } catch (...) {
        m_videoNaturalSize = QSizeF(0, 0);
    }
    syncPlayClock();
    // After kReadyCheckDelay the spinner stops, and the video plays unless it already plays, the
    // user paused, or the delegate answers false. No delegate, or no answer, means play. setURL
    // and setVideoPlayer cancel this check.
    m_readyCheck = kit::after(this, kReadyCheckDelay, [this] {
        m_videoPlayerView->activityIndicator()->stopAnimating();
        if (isPlaying() || m_callToPauseOrNot)
            return;
        VideoPlayerDelegate *d = delegate();
        const std::optional<bool> answer = d ? d->shouldPlayWhenVideoIsReady() : std::nullopt;
        if (answer.value_or(true))
            playVideo();
    });
}

// Playback.

void VideoPlayerKit::playVideo()
{
    VideoPlayerView *v = m_videoPlayerView;
    // Nothing plays while the view has no parent widget. Clearing the three wait flags keeps the
    // keep-up handler from starting playback again.
    if (!v || !v->parentWidget() || !m_videoPlayer)
        return;
    m_playerIsBuffering = false;
    m_scrubBuffering = false;
    m_playWhenReady = false;
    m_videoPlayer->play();
    updatePlaybackProgress();
}

void VideoPlayerKit::updatePlaybackProgress()
{
    VideoPlayerView *v = m_videoPlayerView;
    syncPlayPauseButtons();
    showControls();
    const MediaTime duration = playerItemDuration();
    if (!duration.isValid() || !m_videoPlayer)
        return;
    const double seconds = duration.seconds();
    // A live or non-positive duration hides the scrubber and progress and updates the clock once;
    // a live item reads LIVE.
    if (duration.isIndefinite() || !(seconds > 0)) {
        v->videoScrubber()->setHidden(true);
        v->progressView()->setHidden(true);
        syncPlayClock();
        return;
    }
    v->videoScrubber()->setHidden(false);
    v->progressView()->setHidden(false);
    // Old time observers are dropped on each call, so repeated play presses do not stack them.
    removePlayerTimeObservers();
    const double width = v->videoScrubber()->bounds().width();
    // One tick per half scrubber point: 600 s over a 300-point scrubber gives 1 s. A scrubber with
    // no width yet, or an unusable result, gives 0.5 s.
    double interval = width > 0 ? 0.5 * seconds / width : kUnlaidScrubberInterval;
    if (!std::isfinite(interval) || interval <= 0)
        interval = kUnlaidScrubberInterval;
    m_scrubberTimeObserver = m_videoPlayer->addPeriodicTimeObserverForInterval(
        MediaTime::withSeconds(interval, MediaTime::kNanoseconds), this, [this](const MediaTime &) { syncScrubber(); });
    m_playClockTimeObserver = m_videoPlayer->addPeriodicTimeObserverForInterval(
        MediaTime::withSeconds(1, MediaTime::kNanoseconds), this, [this](const MediaTime &) { syncPlayClock(); });
}

MediaTime VideoPlayerKit::playerItemDuration() const
{
    // Invalid unless both the player and its item are ready, so callers skip their work while the
    // item loads.
    if (!m_videoPlayer || m_videoPlayer->status() != Player::Status::ReadyToPlay || !m_videoPlayer->currentItem())
        return MediaTime::invalid();
    const PlayerItem *item = m_videoPlayer->currentItem();
    return item->status() == PlayerItem::Status::ReadyToPlay ? item->duration() : MediaTime::invalid();
}

void VideoPlayerKit::playPauseHandler()
{
    if (!m_videoPlayer || !m_videoPlayer->currentItem()
        || m_videoPlayer->currentItem()->status() != PlayerItem::Status::ReadyToPlay)
        return;
    // After the item has reached its end, the next press seeks to zero first.
    if (m_seekToZeroBeforePlay) {
        m_seekToZeroBeforePlay = false;
        m_videoPlayer->seekToTime(MediaTime::zero());
    }
    // m_callToPauseOrNot records a user pause, so neither the keep-up handler nor the ready check
    // restarts playback.
    if (isPlaying()) {
        m_callToPauseOrNot = true;
        m_videoPlayer->pause();
    } else {
        m_callToPauseOrNot = false;
        playVideo();
        m_videoPlayerView->activityIndicator()->stopAnimating();
    }
    syncPlayPauseButtons();
    showControls();
}

void VideoPlayerKit::syncPlayPauseButtons()
{
    videoPlayerView()->playPauseButton()->setImageNamed(isPlaying() ? u"pause-button"_s : u"play-button"_s);
}

// Clock and scrubber.

QString VideoPlayerKit::stringFormattedTimeFromSeconds(double seconds)
{
    // Negative, NaN and infinite inputs read 0, and inputs above 1e12 are capped before conversion
    // to qint64. 3725.9 gives 01:02:05 and 59 gives 00:59.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, 1e12))) : 0;
    const qint64 h = whole / 3600;
    const qint64 m = whole / 60 % 60;
    const qint64 s = whole % 60;
    if (whole >= 3600)
        return u"%1:%2:%3"_s.arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return u"%1:%2"_s.arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

void VideoPlayerKit::showClock(double position, double remaining, double duration)
{
    VideoPlayerView *v = m_videoPlayerView;
    v->currentPositionLabel()->setText(stringFormattedTimeFromSeconds(position) + u" "_s);
    if (VideoPlayerDelegate *d = delegate())
        d->updateCurrentPlayingTime(position);
    // With m_showStaticEndTime the right label shows the total. Otherwise it shows the time left
    // with a leading minus, never below zero: position 70 of 100 gives -00:30.
    v->timeLeftLabel()->setText(m_showStaticEndTime ? stringFormattedTimeFromSeconds(duration)
                                                    : u"-"_s + stringFormattedTimeFromSeconds(std::max(0.0, remaining)));
}

void VideoPlayerKit::syncPlayClock()
{
    VideoPlayerView *v = m_videoPlayerView;
    const MediaTime duration = playerItemDuration();
    if (!v || !duration.isValid())
        return;
    if (duration.isIndefinite()) {
        v->currentPositionLabel()->setText(u"LIVE"_s);
        v->timeLeftLabel()->setText(QString());
        return;
    }
    const double total = duration.seconds();
    if (!std::isfinite(total))
        return;
    // A NaN, infinite or negative position reads 0.
    double position = m_videoPlayer->currentTime().seconds();
    if (!std::isfinite(position) || position <= 0)
        position = 0;
    showClock(position, total - position, total);
}

void VideoPlayerKit::syncScrubber()
{
    VideoPlayerView *v = m_videoPlayerView;
    if (!v)
        return;
    kit::Slider *scrubber = v->videoScrubber();
    const MediaTime duration = playerItemDuration();
    // With no usable duration, only the minimum is reset and the value is left alone.
    if (!duration.isValid()) {
        scrubber->setMinimumValue(0);
        return;
    }
    const double total = duration.seconds();
    const double position = m_videoPlayer->currentTime().seconds();
    if (!std::isfinite(total) || total <= 0 || !std::isfinite(position))
        return;
    const double low = scrubber->minimumValue();
    const double high = scrubber->maximumValue();
    // Maps the position into the slider's range: 30 s of 120 s on a 0…1 slider gives 0.25.
    scrubber->setValue(low + (high - low) * position / total);
}

// Scrubbing.

void VideoPlayerKit::scrubbingDidBegin()
{
    // Only a playing video is paused and marked for resuming, so scrubbing a paused video leaves
    // it paused.
    if (!isPlaying())
        return;
    m_videoPlayer->pause();
    syncPlayPauseButtons();
    m_restoreVideoPlayStateAfterScrubbing = true;
    showControls();
}

void VideoPlayerKit::scrubberIsScrolling()
{
    const MediaTime duration = playerItemDuration();
    const double total = duration.seconds();
    if (!duration.isNumeric() || !std::isfinite(total))
        return;
    // The value is read as a share of the duration. 0.5 of 101 s gives target 50 and remaining 51;
    // a share of 0 or less shows 0 and the full duration.
    double target = std::floor(total * m_videoPlayerView->videoScrubber()->value());
    double remaining = std::floor(total - target);
    if (target <= 0) {
        target = 0;
        remaining = std::floor(total);
    }
    showClock(target, remaining, total);
    m_videoPlayer->seekToTime(MediaTime::withSeconds(float(target), MediaTime::kNanoseconds));
}

void VideoPlayerKit::scrubbingDidEnd()
{
    if (m_restoreVideoPlayStateAfterScrubbing) {
        m_restoreVideoPlayStateAfterScrubbing = false;
        // Lets the keep-up change after the seek resume playback. A video that was paused when
        // scrubbing began is not resumed.
        m_scrubBuffering = true;
    }
    m_videoPlayerView->activityIndicator()->startAnimating();
    showControls();
}

// End of an item.

void VideoPlayerKit::playerItemDidReachEnd()
{
    syncPlayPauseButtons();
    // The next play or pause press starts from zero.
    m_seekToZeroBeforePlay = true;
    if (isPortraitVideo())
        m_videoPlayerView->fixWidthHeightSubView()->setTransform(QTransform());
    trackEvent(kCompleteEvent, m_currentVideoInfo.value(u"videoID"_s).toString(), m_currentVideoInfo.value(u"title"_s).toString());
    // Leaves full screen at the end; outside full screen this does nothing.
    minimizeVideo();
}

bool VideoPlayerKit::isPortraitVideo() const
{
    return m_videoNaturalSize.width() < m_videoNaturalSize.height();
}

// Controls.

void VideoPlayerKit::setStatusBarHidden(bool hidden, bool animated)
{
    if (kit::Window *window = kit::Window::keyWindow())
        window->setStatusBarHidden(hidden, animated);
}

void VideoPlayerKit::showControls()
{
    VideoPlayerView *v = videoPlayerView();
    kit::NotificationCenter::defaultCenter().post(willShowControlsNotification, this);
    if (m_fullscreenViewController)
        m_fullscreenViewController->setIsHideControls(false);
    kit::Animation::animate(this, kControlsAnimationDuration, [v] {
        v->playerControlBar()->setAlpha(1);
        v->titleLabel()->setAlpha(1);
        v->shareButton()->setAlpha(1);
    });
    if (m_fullScreenModeToggled)
        setStatusBarHidden(false, true);
    // Any pending hide is cancelled. A new one is scheduled only while playing, so the controls of
    // a paused video stay up.
    m_autoHide.cancel();
    if (isPlaying())
        m_autoHide = kit::after(this, kControlsHideDelay, [this] { hideControlsAnimated(true); });
}

void VideoPlayerKit::hideControlsAnimated(bool animated)
{
    VideoPlayerView *v = videoPlayerView();
    kit::NotificationCenter::defaultCenter().post(willHideControlsNotification, this);
    if (m_fullscreenViewController)
        m_fullscreenViewController->setIsHideControls(true);
    const auto hide = [v] {
        v->playerControlBar()->setAlpha(0);
        v->titleLabel()->setAlpha(0);
        v->shareButton()->setAlpha(0);
    };
    if (animated)
        kit::Animation::animate(this, kControlsAnimationDuration, hide);
    else
        kit::Animation::performWithoutAnimation(hide);
    if (m_fullScreenModeToggled)
        setStatusBarHidden(true, animated);
}

void VideoPlayerKit::videoTapHandler()
{
    // The control bar's alpha decides the toggle: 0 shows the controls, anything else hides them.
    if (videoPlayerView()->playerControlBar()->alpha() == 0)
        showControls();
    else
        hideControlsAnimated(true);
}

// Full screen.

void VideoPlayerKit::launchFullScreen()
{
    if (m_fullScreenModeToggled)
        return;
    VideoPlayerView *v = videoPlayerView();
    m_fullScreenModeToggled = true;
    // An always-full-screen player does not hide its controls on entry.
    if (!m_isAlwaysFullscreen)
        hideControlsAnimated(true);
    v->fullScreenButton()->setImageNamed(u"minimize-button"_s);

    // Made once, owned by this object, and reused on later launches.
    if (!m_fullscreenViewController) {
        m_fullscreenViewController = new FullScreenViewController(this);
        m_fullscreenViewController->setAllowPortraitFullscreen(m_allowPortraitFullscreen);
        m_fullscreenViewController->setVideoPlayerController(this);
    }
    FullScreenViewController *fullScreen = m_fullscreenViewController;
    fullScreen->setIsHideControls(true);
    v->setFullscreen(true);
    kit::View *container = fullScreen->view();
    // The player view moves into the full-screen container before the presentation starts.
    container->addSubview(v);
    v->show();
    if (m_topView) {
        container->addSubview(m_topView);
        m_topView->show();
    }

    // Always-full-screen starts invisible and grows from the centre once presented. Otherwise the
    // current frame is kept in m_previousBounds and the view animates to the container's bounds.
    if (m_isAlwaysFullscreen) {
        v->setAlpha(0);
    } else {
        m_previousBounds = v->frame();
        const QRectF target = container->bounds();
        kit::Animation::animate(this, kFullScreenAnimationDuration, [v, target] { v->setFrame(target); });
    }

    // m_frontViewController presents if set; otherwise the key window's root controller does.
    kit::ViewController *presenter = m_frontViewController;
    if (!presenter && kit::Window::keyWindow())
        presenter = kit::Window::keyWindow()->rootViewController();
    if (!presenter)
        return;
    fullScreen->turnWindowForPresentation();
    presenter->presentViewController(fullScreen, true, kit::guard(this, [this] {
        if (!m_fullscreenViewController)
            return;
        FullScreenViewController *fullScreen = m_fullscreenViewController;
        VideoPlayerView *v = m_videoPlayerView;
        kit::View *container = fullScreen->view();
        if (m_isAlwaysFullscreen) {
            const QPointF centre = container->bounds().center();
            v->setFrame(QRectF(centre, QSizeF(0, 0)));
            // m_previousBounds becomes the zero-size centre frame, so minimizeVideo shrinks the
            // view back to the centre.
            m_previousBounds = v->frame();
            const QRectF target = container->bounds();
            kit::Animation::animate(this, kFadeInDuration, [v, target] {
                v->setAlpha(1);
                v->setFrame(target);
            });
        }
        if (kit::View *top = m_topView)
            top->setFrame(QRectF(0, 0, v->frame().width(), top->frame().height()));
        // The delegate's strip is added only once. Later launches reuse the strip already held by
        // the full-screen controller.
        if (!fullScreen->subViewForFullScreen()) {
            if (VideoPlayerDelegate *d = delegate()) {
                if (QWidget *strip = d->fullScreenSubTitleView()) {
                    container->addSubview(strip);
                    fullScreen->setSubViewForFullScreen(strip);
                }
            }
        }
        // Raised above the player view and the top view so the subtitles stay visible.
        if (QWidget *strip = fullScreen->subViewForFullScreen())
            strip->raise();
        if (VideoPlayerDelegate *d = delegate())
            d->setFullScreenToggled(true);
    }));
}

void VideoPlayerKit::minimizeVideo()
{
    if (!m_fullScreenModeToggled)
        return;
    VideoPlayerView *v = videoPlayerView();
    m_fullScreenModeToggled = false;
    v->setFullscreen(false);
    // Controls are hidden without animation before the view moves back.
    hideControlsAnimated(false);
    v->fullScreenButton()->setImageNamed(u"fullscreen-button"_s);
    kit::View *containing = m_containingViewController ? m_containingViewController->view() : nullptr;
    if (m_topView && containing)
        containing->addSubview(m_topView);

    const QRectF previous = m_previousBounds;
    // Always-full-screen: the view shrinks to m_previousBounds and is removed from its superview
    // when done. Otherwise it goes back into the containing view and animates to its old frame.
    if (m_isAlwaysFullscreen) {
        kit::Animation::animate(this, kFullScreenAnimationDuration, [v, previous] { v->setFrame(previous); }, [this](bool) {
            // Share options wait until the view is back in place.
            if (m_showShareOptions)
                presentShareOptions();
            if (m_videoPlayerView)
                kit::View::removeFromSuperview(m_videoPlayerView);
        });
    } else {
        kit::Animation::animate(this, kFullScreenAnimationDuration, [v, previous] { v->setFrame(previous); }, [this](bool) {
            if (m_showShareOptions)
                presentShareOptions();
        });
        if (containing)
            containing->addSubview(v);
    }

    FullScreenViewController *fullScreen = m_fullscreenViewController;
    kit::ViewController *presenter = fullScreen ? fullScreen->presentingViewController() : nullptr;
    if (!presenter)
        return;
    // The dismissal is animated only for always-full-screen.
    presenter->dismissViewController(m_isAlwaysFullscreen, kit::guard(this, [this] {
        if (!m_isAlwaysFullscreen)
            showControls();
        setStatusBarHidden(false, true);
        if (VideoPlayerDelegate *d = delegate())
            d->setFullScreenToggled(false);
    }));
}

void VideoPlayerKit::fullScreenButtonHandler()
{
    showControls();
    VideoPlayerFixWidthHeightSubView *video = m_videoPlayerView->fixWidthHeightSubView();
    if (m_fullScreenModeToggled) {
        // A portrait video is given a quarter turn for full screen and set upright on leaving.
        if (isPortraitVideo())
            video->setTransform(QTransform());
        minimizeVideo();
    } else {
        if (isPortraitVideo())
            video->setTransform(QTransform().rotateRadians(-M_PI / 2));
        launchFullScreen();
    }
}

void VideoPlayerKit::pinchGesture(kit::GestureRecognizer *recognizer)
{
    auto *pinch = qobject_cast<kit::PinchGestureRecognizer *>(recognizer);
    if (!pinch || pinch->state() != kit::GestureRecognizer::State::Ended)
        return;
    // Only a finished pinch counts. Pinching in (scale below 1) leaves full screen and pinching
    // out enters it; other combinations do nothing.
    if ((pinch->scale() < 1 && m_fullScreenModeToggled) || (pinch->scale() >= 1 && !m_fullScreenModeToggled))
        fullScreenButtonHandler();
}

void VideoPlayerKit::shareButtonHandler()
{
    if (m_fullScreenModeToggled) {
        // Sharing waits until full screen has been left, through the flag minimizeVideo checks.
        m_showShareOptions = true;
        minimizeVideo();
    } else {
        presentShareOptions();
    }
}

void VideoPlayerKit::presentShareOptions()
{
    m_showShareOptions = false;
}
