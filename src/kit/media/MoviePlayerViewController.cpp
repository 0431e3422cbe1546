/*
 * MoviePlayerController wraps one player and item for a content URL. It turns the item's key-value
 * reports, its end-of-play notification and a half-second periodic time observer into a playback
 * state, posted notifications and a timeChanged signal. m_wantsToPlay records that play was asked
 * for, so playing waits until the item is ReadyToPlay or likely to keep up.
 * MoviePlayerViewController builds a black screen with a top bar (done button, elapsed and
 * remaining clocks, scrubber) and a bottom play/pause button, and resyncs them on every
 * timeChanged or playerChanged.
 */
#include "kit/media/MoviePlayerViewController.h"

#include "kit/controls/Button.h"
#include "kit/controls/Slider.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/screens/Window.h"
#include "kit/text/Label.h"
#include "kit/view/Fonts.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kit::media {

namespace {

// Seconds between periodic time reports, which drive the clocks and the scrubber.
constexpr double kClockInterval = 0.5;

// The play and pause glyphs, drawn here so the screen needs nothing from the app's bundle.
QPixmap glyph(bool pause)
{
    // 44 pixels at device pixel ratio 2 give a 22-point glyph; the shapes below are drawn in those
    // 22 points.
    QPixmap pixmap(QSize(44, 44));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (pause) {
        p.drawRect(QRectF(5, 4, 4, 14));
        p.drawRect(QRectF(13, 4, 4, 14));
    } else {
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(18, 11), QPointF(6, 18)}));
    }
    return pixmap;
}

// "m:ss", or "h:mm:ss" from an hour on.
QString clockText(double seconds)
{
    // NaN, infinite and negative times show as 0:00, and fractions are dropped, so 59.9 s shows
    // 0:59.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    if (whole >= 3600)
        return u"%1:%2:%3"_s.arg(whole / 3600).arg(whole / 60 % 60, 2, 10, QChar(u'0')).arg(whole % 60, 2, 10, QChar(u'0'));
    // Minutes are not padded below an hour: 125 s gives 2:05.
    return u"%1:%2"_s.arg(whole / 60).arg(whole % 60, 2, 10, QChar(u'0'));
}

Label *timeLabel(QWidget *parent)
{
    auto *label = new Label(parent);
    label->setFont(systemFont(12));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

MoviePlayerController::MoviePlayerController(QObject *parent) : QObject(parent)
{
}

MoviePlayerController::~MoviePlayerController()
{
    for (KeyValueObservation &observation : m_observations)
        observation.remove();
    // Here the player is deleted at once, while setContentURL leaves its deletion to the event
    // loop.
    delete m_player.data();
}

void MoviePlayerController::setContentURL(const QUrl &url)
{
    // Replacing the content first stops the old player and removes every registration made on it,
    // so no report from the old item reaches this controller.
    if (m_player) {
        stop();
        for (KeyValueObservation &observation : m_observations)
            observation.remove();
        m_observations.clear();
        m_endObservation.remove();
        m_clock.remove();
        m_player->deleteLater();
        m_player = nullptr;
    }
    m_contentURL = url;
    // An empty URL leaves no player, and the view still hears playerChanged and takes the null
    // player.
    if (url.isEmpty()) {
        Q_EMIT playerChanged();
        return;
    }
    PlayerItem *item = PlayerItem::playerItemWithURL(url);
    m_player = Player::playerWithPlayerItem(item);
    // All three keys go to observe, which tells them apart by key path.
    for (const char *key : {PlayerItem::kStatusKey, PlayerItem::kPlaybackBufferEmptyKey, PlayerItem::kPlaybackLikelyToKeepUpKey})
        m_observations << item->addObserver(this, QString::fromLatin1(key), [this](const KeyValueChange &change) { observe(change); });
    // This observer is registered with the item as the object; on the end of playback it clears
    // the wish to play, stops the controller and posts the finish with PlaybackEnded.
    m_endObservation = NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(PlayerItem::kDidPlayToEndTimeNotification), item, [this](const Notification &) {
            m_wantsToPlay = false;
            setState(PlaybackState::Stopped);
            finish(FinishReason::PlaybackEnded);
        });
    m_clock = m_player->addPeriodicTimeObserverForInterval(MediaTime::withSeconds(kClockInterval), this,
                                                           [this](const MediaTime &) { Q_EMIT timeChanged(); });
    Q_EMIT playerChanged();
}

void MoviePlayerController::observe(const KeyValueChange &change)
{
    PlayerItem *item = m_player ? m_player->currentItem() : nullptr;
    // Reports from an item that is no longer current are ignored.
    if (!item || change.object != item)
        return;
    if (change.keyPath == QLatin1String(PlayerItem::kStatusKey)) {
        if (item->status() == PlayerItem::Status::Failed) {
            m_wantsToPlay = false;
            setState(PlaybackState::Stopped);
            finish(FinishReason::PlaybackError);
        } else if (item->status() == PlayerItem::Status::ReadyToPlay) {
            // A play asked for before the item was ready is carried out now.
            if (m_wantsToPlay)
                play();
            Q_EMIT timeChanged();
        }
    } else if (change.keyPath == QLatin1String(PlayerItem::kPlaybackBufferEmptyKey)) {
        // Running dry while playing marks the state Interrupted; playback resumes through the
        // keep-up key below.
        if (item->isPlaybackBufferEmpty() && m_state == PlaybackState::Playing)
            setState(PlaybackState::Interrupted);
    } else if (change.keyPath == QLatin1String(PlayerItem::kPlaybackLikelyToKeepUpKey)) {
        // Playback resumes only while a play is still wanted, so a pause made during buffering
        // stays paused.
        if (item->isPlaybackLikelyToKeepUp() && m_wantsToPlay && m_state != PlaybackState::Playing)
            play();
    }
}

void MoviePlayerController::play()
{
    // The wish is recorded before the readiness check, so an item that is not ready yet starts
    // playing later from observe; the state stays unchanged meanwhile.
    m_wantsToPlay = true;
    PlayerItem *item = m_player ? m_player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay)
        return;
    m_player->play();
    setState(PlaybackState::Playing);
}

void MoviePlayerController::pause()
{
    m_wantsToPlay = false;
    if (m_player)
        m_player->pause();
    // A stopped controller stays Stopped rather than turning Paused.
    if (m_state != PlaybackState::Stopped)
        setState(PlaybackState::Paused);
}

void MoviePlayerController::stop()
{
    m_wantsToPlay = false;
    if (m_player) {
        m_player->pause();
        // Unlike pause, stop rewinds to the start.
        m_player->seekToTime(MediaTime::zero());
    }
    setState(PlaybackState::Stopped);
}

double MoviePlayerController::currentPlaybackTime() const
{
    const double seconds = m_player ? m_player->currentTime().seconds() : 0;
    // An invalid or infinite current time reads as 0.
    return std::isfinite(seconds) ? seconds : 0;
}

double MoviePlayerController::duration() const
{
    const PlayerItem *item = m_player ? m_player->currentItem() : nullptr;
    // Before the item is ready, and for an indefinite or invalid duration, this reads 0.
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay || !item->duration().isNumeric())
        return 0;
    const double seconds = item->duration().seconds();
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds)
{
    if (m_player && std::isfinite(seconds))
        m_player->seekToTime(MediaTime::withSeconds(std::clamp(seconds, 0.0, duration())));
    // timeChanged is emitted even when no seek happens, so the controls snap back to the real
    // time.
    Q_EMIT timeChanged();
}

void MoviePlayerController::finishByUser()
{
    stop();
    finish(FinishReason::UserExited);
}

void MoviePlayerController::setState(PlaybackState state)
{
    // Setting the same state again posts nothing and emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kPlaybackStateDidChangeNotification), this);
    Q_EMIT timeChanged();
}

void MoviePlayerController::finish(FinishReason reason)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kPlaybackDidFinishNotification), this,
                                             {{QString::fromLatin1(kFinishReasonKey), int(reason)}});
}

MoviePlayerViewController::MoviePlayerViewController(const QUrl &contentURL, QObject *parent)
    : ViewController(parent), m_moviePlayer(new MoviePlayerController(this))
{
    if (!contentURL.isEmpty())
        m_moviePlayer->setContentURL(contentURL);
}

void MoviePlayerViewController::loadView()
{
    // This size is used when there is no key window.
    QSizeF size(320, 568);
    if (Window *window = Window::keyWindow())
        size = window->size();
    auto *root = new View(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(Qt::black);
    setView(root);

    m_videoView = new PlayerLayerView(root);
    m_videoView->setBackgroundColor(Qt::black);
    m_videoView->setPlayer(m_moviePlayer->player());

    m_topBar = new View(root);
    m_topBar->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6));
    m_doneButton = new Button(m_topBar);
    m_doneButton->setTitle(u"完成"_s);
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setTitleFont(boldSystemFont(15));
    m_elapsedLabel = timeLabel(m_topBar);
    m_remainingLabel = timeLabel(m_topBar);
    m_scrubber = new Slider(m_topBar);
    m_scrubber->setMinimumTrackTintColor(Qt::white);

    m_bottomBar = new View(root);
    m_bottomBar->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6));
    m_playPauseButton = new Button(m_bottomBar);

    m_doneButton->addTarget(this, "done", [this](Button *) {
        m_moviePlayer->finishByUser();
        // Done stops the player (rewinding it) and posts UserExited before the screen is
        // dismissed.
        dismissViewController(true);
    });
    m_playPauseButton->addTarget(this, "playPause", [this](Button *) {
        if (m_moviePlayer->playbackState() == MoviePlayerController::PlaybackState::Playing)
            m_moviePlayer->pause();
        else
            m_moviePlayer->play();
    });
    // While m_scrubbing is set, syncControls leaves the slider alone, so time reports do not move
    // the thumb under the finger.
    m_scrubber->addTarget(this, "scrubBegin", [this](Slider *) { m_scrubbing = true; }, ControlEvent::TouchDown);
    m_scrubber->addTarget(this, "scrub", [this](Slider *slider) {
        // The slider's value is a fraction of the duration: 0.25 on a 120 s movie seeks to 30 s.
        m_moviePlayer->setCurrentPlaybackTime(slider->value() * m_moviePlayer->duration());
    }, ControlEvent::ValueChanged);
    m_scrubber->addTarget(this, "scrubEnd", [this](Slider *) { m_scrubbing = false; },
                          ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside);
    connect(m_moviePlayer, &MoviePlayerController::timeChanged, this, [this] { syncControls(); });
    connect(m_moviePlayer, &MoviePlayerController::playerChanged, this, [this] {
        m_videoView->setPlayer(m_moviePlayer->player());
        syncControls();
    });

    // Resizes of the root view reach eventFilter, which lays the views out again.
    root->installEventFilter(this);
    layoutPlayerViews();
    syncControls();
}

bool MoviePlayerViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutPlayerViews();
    return ViewController::eventFilter(watched, event);
}

void MoviePlayerViewController::layoutPlayerViews()
{
    const QRectF b = view()->bounds();
    const double top = Window::kStatusBarHeight;
    m_videoView->setFrame(b);
    m_topBar->setFrame(QRectF(0, top, b.width(), kTopBarHeight));
    m_doneButton->setFrame(QRectF(0, 0, 60, kTopBarHeight));
    m_elapsedLabel->setFrame(QRectF(60, 0, 48, kTopBarHeight));
    // The scrubber fills the gap between the elapsed label, which ends at 108, and the remaining
    // label, which starts at width - 56: at width 320 it is 156 wide and ends at 264.
    m_scrubber->setFrame(QRectF(108, 0, std::max(0.0, b.width() - 164), kTopBarHeight));
    m_remainingLabel->setFrame(QRectF(b.width() - 56, 0, 52, kTopBarHeight));
    m_bottomBar->setFrame(QRectF(0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight));
    m_playPauseButton->setFrame(QRectF((b.width() - 44) / 2, 0, 44, kBottomBarHeight));
}

void MoviePlayerViewController::syncControls()
{
    if (!isViewLoaded())
        return;
    const double now = m_moviePlayer->currentPlaybackTime();
    const double duration = m_moviePlayer->duration();
    m_elapsedLabel->setText(clockText(now));
    // Remaining time is floored at 0, so a current time past the duration shows -0:00.
    m_remainingLabel->setText(u"-"_s + clockText(std::max(0.0, duration - now)));
    if (!m_scrubbing)
        m_scrubber->setValue(duration > 0 ? now / duration : 0);
    // The button shows the pause glyph while playing and the play glyph otherwise.
    m_playPauseButton->setImage(glyph(m_moviePlayer->playbackState() == MoviePlayerController::PlaybackState::Playing));
}

void MoviePlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Appearing asks to play; an item that is not ready yet starts playing once it is.
    m_moviePlayer->play();
}

void MoviePlayerViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Disappearing pauses, which also clears the wish to play.
    m_moviePlayer->pause();
}

} // namespace kit::media
