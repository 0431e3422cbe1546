#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/media/KeyValueObservable.h"
#include "kit/media/Player.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QUrl>

namespace kit {
class Button;
class Label;
class Slider;
class View;
} // namespace kit

namespace kit::media {

class PlayerLayerView;

// The system's movie player: plays one URL and tells of its state on the default notification
// centre (object: the controller):
//   kPlaybackStateDidChangeNotification  each time playbackState() changes;
//   kPlaybackDidFinishNotification       at the end, on a failure, or when the user leaves (Done),
//                                        with the reason under kFinishReasonKey.
class MoviePlayerController : public QObject {
    Q_OBJECT
public:
    enum class PlaybackState { Stopped, Playing, Paused, Interrupted };
    enum class FinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

    static constexpr const char *kPlaybackStateDidChangeNotification = "MoviePlayerPlaybackStateDidChangeNotification";
    static constexpr const char *kPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
    static constexpr const char *kFinishReasonKey = "MoviePlayerPlaybackDidFinishReasonUserInfoKey";

    explicit MoviePlayerController(QObject *parent = nullptr);
    ~MoviePlayerController() override;

    QUrl contentURL() const { return m_contentURL; }
    // Loads the URL (stopping what played before); empty stops.
    void setContentURL(const QUrl &url);
    // Plays as soon as the media is ready.
    void play();
    void pause();
    void stop();
    PlaybackState playbackState() const { return m_state; }
    // Seconds; 0 before the media is ready, and for a stream without end.
    double currentPlaybackTime() const;
    double duration() const;
    void setCurrentPlaybackTime(double seconds);
    // Leaving through Done: the finish is told with the user-exited reason.
    void finishByUser();

    Player *player() const { return m_player; }

Q_SIGNALS:
    void timeChanged();
    // A new URL brought a new player.
    void playerChanged();

private:
    void observe(const KeyValueChange &change);
    void setState(PlaybackState state);
    void finish(FinishReason reason);

    QUrl m_contentURL;
    QPointer<Player> m_player;
    QList<KeyValueObservation> m_observations;
    ObserverToken m_endObservation;
    TimeObserverToken m_clock;
    PlaybackState m_state = PlaybackState::Stopped;
    bool m_wantsToPlay = false;
};

// The movie player's full-screen screen: the video over black, a top bar with Done, the time
// played, a scrubber and the time left, and a play/pause button at the bottom. It plays its URL
// when it appears, stops when it goes, and dismisses itself on Done.
class MoviePlayerViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kTopBarHeight = 44;
    static constexpr double kBottomBarHeight = 44;

    explicit MoviePlayerViewController(const QUrl &contentURL = {}, QObject *parent = nullptr);

    MoviePlayerController *moviePlayer() const { return m_moviePlayer; }
    QUrl contentURL() const { return m_moviePlayer->contentURL(); }
    void setContentURL(const QUrl &url) { m_moviePlayer->setContentURL(url); }

    Button *doneButton() const { return m_doneButton; }
    Button *playPauseButton() const { return m_playPauseButton; }
    Slider *scrubber() const { return m_scrubber; }
    Label *elapsedLabel() const { return m_elapsedLabel; }
    Label *remainingLabel() const { return m_remainingLabel; }
    PlayerLayerView *videoView() const { return m_videoView; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    // Lays out the player's own views in the bounds; screens that add their own call it first.
    virtual void layoutPlayerViews();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncControls();

    MoviePlayerController *m_moviePlayer;
    View *m_topBar = nullptr;
    View *m_bottomBar = nullptr;
    PlayerLayerView *m_videoView = nullptr;
    Button *m_doneButton = nullptr;
    Button *m_playPauseButton = nullptr;
    Slider *m_scrubber = nullptr;
    Label *m_elapsedLabel = nullptr;
    Label *m_remainingLabel = nullptr;
    bool m_scrubbing = false;
};

} // namespace kit::media
