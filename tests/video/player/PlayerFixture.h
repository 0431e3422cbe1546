/*
 * Builds a 320x568 window whose root screen records every delegate call, then places a
 * VideoPlayerKit on that screen at the play screen's frame, over one of three media backends.
 * Tests call start or startPlaying to ask the kit to play kClipURL and then drive the scripted
 * item by hand. item() and player() return the last objects the scripted backend made, so they
 * only work with Backend::ScriptedPlayer; with the other backends media is null. Virtual time is
 * the first member, so it is built before and destroyed after everything else the fixture holds.
 */
#pragma once

#include "support/TestSupport.h"

#include "kit/media/ScriptedMedia.h"
#include "kit/media/ScriptedMediaEngine.h"
#include "kit/screens/Window.h"
#include "video/player/VideoPlayerKit.h"
#include "video/player/VideoPlayerView.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

// A screen holding a player kit the way the play screen does, and listening to it as its delegate.
class PlayerScreen : public kit::ViewController, public VideoPlayerDelegate {
public:
    // One entry per trackEvent call, as event, videoID and title joined by "|", so an empty ID and
    // title read "Video Start||".
    QStringList events;
    QList<double> times;
    QList<bool> toggles;
    // How many times the kit asked shouldPlayWhenVideoIsReady, whatever the answer.
    int readyQuestions = 0;
    std::optional<bool> readyAnswer; // nullopt: does not answer
    // Counts calls to fullScreenSubTitleView; the strip is made on the first call and the same
    // view is returned after that, which lets a test show the kit asks only once.
    int stripQuestions = 0;
    kit::View *strip = nullptr;

    void trackEvent(const QString &event, const QString &videoID, const QString &title) override
    {
        events << event + u"|"_s + videoID + u"|"_s + title;
    }
    void updateCurrentPlayingTime(double seconds) override { times << seconds; }
    QWidget *fullScreenSubTitleView() override
    {
        ++stripQuestions;
        if (!strip)
            strip = new kit::View(QRectF(0, 282, 568, 38));
        return strip;
    }
    std::optional<bool> shouldPlayWhenVideoIsReady() override
    {
        ++readyQuestions;
        return readyAnswer;
    }
    void setFullScreenToggled(bool toggled) override { toggles << toggled; }
};

// A delegate that answers nothing.
class SilentScreen : public kit::ViewController, public VideoPlayerDelegate {};

// The clip every scripted test plays; the scripted player records it as its item's URL.
inline const QUrl kClipURL(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s);

struct PlayerFixture {
    // What plays: the scripted player, Qt Multimedia's adapter over a scripted engine, or the real
    // engine.
    enum class Backend { ScriptedPlayer, ScriptedEngine, Engine };

    test::VirtualTime time;
    std::unique_ptr<kit::media::ScriptedMediaBackend> media;
    std::unique_ptr<kit::media::ScriptedMediaEngine> engine;
    kit::Window window{QSize(320, 568)};
    PlayerScreen *screen = new PlayerScreen;
    VideoPlayerKit *kit = nullptr;

    // With no delegate the screen answers itself; staticEndTime picks the end label's mode, e.g.
    // for a 100 s clip at the start, "01:40" when true and "-01:40" when false.
    explicit PlayerFixture(VideoPlayerDelegate *delegate = nullptr, bool staticEndTime = true,
                           Backend backend = Backend::ScriptedPlayer)
    {
        // For Backend::Engine neither scripted object is made, so media and engine both stay null.
        if (backend == Backend::ScriptedPlayer)
            media = std::make_unique<kit::media::ScriptedMediaBackend>();
        else if (backend == Backend::ScriptedEngine)
            engine = std::make_unique<kit::media::ScriptedMediaEngine>();
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        // Lets whatever is due at time zero run before the kit is made.
        time.advance(0);
        // The null second argument means no top view; the constructor used in the top-view test
        // takes that view in the same place.
        kit = VideoPlayerKit::videoPlayerWithContainingViewController(screen, nullptr, true);
        kit->setShowStaticEndTime(staticEndTime);
        // Keeps full screen landscape only, so going full screen turns the window to 568x320.
        kit->setAllowPortraitFullscreen(false);
        kit->setFrontViewController(screen);
        kit->setDelegate(delegate ? delegate : screen);
        screen->view()->addSubview(kit->view());
        // The player sits 64 points down, 320 wide and 185 high, as on the play screen.
        kit->view()->setFrame(QRectF(0, 64, 320, 185));
    }
    // Tests that delete the kit early must set kit to null or replace it, or it is deleted twice
    // here.
    ~PlayerFixture() { delete kit; }

    VideoPlayerView *view() const { return kit->videoPlayerView(); }
    // Valid only with Backend::ScriptedPlayer; media is null otherwise.
    kit::media::ScriptedPlayerItem *item() const { return media->lastItem(); }
    kit::media::ScriptedPlayer *player() const { return media->lastPlayer(); }

    void start(double duration, QSizeF size = QSizeF(320, 180))
    {
        kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, false);
        // A duration of zero or less becomes indefinite, as for a live stream; the item is ready
        // but not yet keeping up, so the kit goes into its ready check.
        item()->becomeReady(duration > 0 ? kit::media::MediaTime::withSeconds(duration) : kit::media::MediaTime::indefinite(), size);
    }
    // Started and playing through the ready path.
    void startPlaying(double duration, QSizeF size = QSizeF(320, 180))
    {
        start(duration, size);
        // Keeping up is what starts playback without waiting for the ready check.
        item()->setPlaybackLikelyToKeepUp(true);
    }
    void stopPlayback()
    {
        kit->removeObserversFromVideoPlayerItem();
        kit->removePlayerTimeObservers();
        // The player may already be gone after a failure or an earlier stop, which is why calling
        // this twice does nothing the second time.
        if (auto *player = kit->videoPlayer()) {
            player->pause();
            player->replaceCurrentItemWithPlayerItem(nullptr);
        }
        kit->setVideoPlayer(nullptr);
    }
};
