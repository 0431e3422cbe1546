/*
 * Drives VideoPlayerKit through PlayerFixture on virtual time, mostly with the scripted player,
 * whose item and player methods stand for media events such as ready, keeping up, running dry,
 * failing and reaching the end. Each test builds its own fixture, then checks what the kit does:
 * its events and notifications on start, the one-second ready check and the delegate's answer,
 * pause, stall and scrub, end and replay, failures and ignored stale items, clock texts and
 * labels, time observers, hiding controls, taps and pinches, full screen with its strip, turns and
 * top view, the external playback cover, and delegates that are deleted.
 */
#include "PlayerFixture.h"

#include "kit/core/Bundle.h"
#include "kit/core/NotificationCenter.h"
#include "kit/media/NowPlayingInfoCenter.h"
#include "kit/view/Animation.h"
#include "kit/view/GestureRecognizer.h"
#include "video/player/AirplayActiveView.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"

#include <QNativeGestureEvent>
#include <QTest>

#include <cmath>

using kit::media::MediaTime;

namespace {

// The order a real touch on the scrubber gives: TouchDown begins scrubbing, the value change moves
// the clock, TouchUpInside ends it and seeks.
void slide(kit::Slider *scrubber, double value)
{
    scrubber->sendActionsForControlEvents(kit::ControlEvent::TouchDown);
    scrubber->setValue(value);
    scrubber->sendActionsForControlEvents(kit::ControlEvent::ValueChanged);
    scrubber->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
}

// A touchpad pinch on the widget, from 1 to scale.
void pinch(QWidget *widget, double scale)
{
    // A point inside the 320x185 player, away from the control bar.
    const QPointF local(100, 60);
    const QPointF global = widget->mapToGlobal(local);
    const auto send = [&](Qt::NativeGestureType type, double value) {
        // Two fingers at the same local position; the zoom value is a change from 1.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, local, local, global, value, QPointF());
        QApplication::sendEvent(widget, &event);
    };
    send(Qt::BeginNativeGesture, 0);
    // A scale of 1.5 sends 0.5, 0.7 sends -0.3, and 1 sends 0.
    send(Qt::ZoomNativeGesture, scale - 1);
    send(Qt::EndNativeGesture, 0);
}

} // namespace

class VideoPlayerKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startingAVideoTellsEveryone()
    {
        PlayerFixture f;
        QObject observer;
        QList<kit::Notification> changes;
        // Passing f.kit limits the observer to notifications that come from this kit.
        kit::NotificationCenter::defaultCenter().addObserver(&observer, u"VideoPlayerVideoChangedNotification"_s, f.kit,
                                                             [&](const kit::Notification &note) { changes << note; });
        f.kit->playVideoWithTitle(u"冰封王座"_s, kClipURL, u"50001"_s, QUrl(), false, false);

        QCOMPARE(f.screen->events, QStringList{u"Video Start|50001|冰封王座"_s});
        QCOMPARE(changes.size(), 1);
        const QVariantMap info = changes.first().userInfo;
        QCOMPARE(info.value(u"title"_s).toString(), u"冰封王座"_s);
        QCOMPARE(info.value(u"videoID"_s).toString(), u"50001"_s);
        QCOMPARE(info.value(u"isStreaming"_s).toBool(), false);
        QCOMPARE(info.value(u"shareURL"_s).toUrl(), kClipURL);
        QCOMPARE(f.kit->currentVideoInfo(), info);
        QCOMPARE(kit::media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().value(u"title"_s).toString(), u"冰封王座"_s);
        QVERIFY(f.view()->activityIndicator()->isAnimating());
        // Before the item is ready the clocks read "00:00" without the trailing space the running
        // clock has.
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:00"_s);
        QCOMPARE(f.view()->timeLeftLabel()->text(), u"00:00"_s);
        QCOMPARE(f.view()->titleLabel()->text(), u"冰封王座"_s);
        QVERIFY(f.item()->isLoading());
        QCOMPARE(f.item()->url(), kClipURL);

        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), true, false);
        // A live start has its own event name; the empty ID and title leave "||".
        QCOMPARE(f.screen->events.last(), u"Video Live Start||"_s);
        // Live playback clears the now-playing info.
        QVERIFY(kit::media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().isEmpty());
        // The second video is a new item on the same player.
        QCOMPARE(f.media->players().size(), 1); // the player takes the new item
    }

    void readyCheck_data()
    {
        QTest::addColumn<bool>("keepUpEarly");
        QTest::addColumn<int>("answer"); // -1: does not answer, 0: NO, 1: YES
        QTest::addColumn<bool>("playsAtOnce");
        QTest::addColumn<bool>("playsAfterASecond");
        QTest::addColumn<int>("questions");
        // Keeping up within the second plays at once and asks no question; otherwise the delegate
        // is asked once, near one second: yes or no answer plays or stays paused, no answer plays.
        QTest::newRow("keeps up within the second") << true << 0 << true << true << 0;
        QTest::newRow("delegate says yes") << false << 1 << false << true << 1;
        QTest::newRow("delegate says no") << false << 0 << false << false << 1;
        QTest::newRow("delegate does not answer") << false << -1 << false << true << 1;
    }

    void readyCheck()
    {
        QFETCH(bool, keepUpEarly);
        QFETCH(int, answer);
        QFETCH(bool, playsAtOnce);
        QFETCH(bool, playsAfterASecond);
        QFETCH(int, questions);
        PlayerFixture f;
        // -1 leaves readyAnswer empty, so the delegate does not answer.
        if (answer >= 0)
            f.screen->readyAnswer = answer == 1;
        f.start(6);
        if (keepUpEarly) {
            f.time.advance(0.5);
            f.item()->setPlaybackLikelyToKeepUp(true);
        }
        QCOMPARE(f.kit->isPlaying(), playsAtOnce);
        // Without early keeping up this is 0.99 s, still before the ready check, so the spinner
        // still runs.
        f.time.advance(0.99);
        QVERIFY(f.view()->activityIndicator()->isAnimating() != keepUpEarly);
        // Now 1.01 s, just past the ready check.
        f.time.advance(0.02);
        QCOMPARE(f.kit->isPlaying(), playsAfterASecond);
        QCOMPARE(f.screen->readyQuestions, questions);
        QVERIFY(!f.view()->activityIndicator()->isAnimating());
        // The play/pause button carries an image in every row; a null pixmap's cacheKey is 0.
        QCOMPARE(f.view()->playPauseButton()->image().cacheKey() != 0, true);
    }

    void aDelegateThatAnswersNothingStillPlays()
    {
        // SilentScreen overrides nothing, so the ready check gets the interface's default answer
        // and the kit still plays at 1 s.
        SilentScreen silent;
        PlayerFixture f(&silent);
        f.start(6);
        f.time.advance(1);
        QVERIFY(f.kit->isPlaying());
    }

    void pauseWinsOverReadyAndStall()
    {
        PlayerFixture f;
        f.start(6);
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(f.kit->isPlaying());
        f.kit->playPauseHandler();
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(f.kit->callToPauseOrNot());

        // The check at one second sees the pause and does not ask the delegate.
        f.time.advance(1.5); // the ready check finds a pause
        QVERIFY(!f.kit->isPlaying());
        QCOMPARE(f.screen->readyQuestions, 0);
        // Running dry and recovering while paused only turn the spinner on and off; playback stays
        // paused.
        f.item()->runDry();
        QVERIFY(f.view()->activityIndicator()->isAnimating());
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(!f.view()->activityIndicator()->isAnimating());

        // Only the user's play resumes it.
        f.kit->playPauseHandler();
        QVERIFY(f.kit->isPlaying());
    }

    void stallAndResume()
    {
        PlayerFixture f;
        f.startPlaying(60);
        f.time.advance(5);
        // A stall at 5 s stops playback and shows the spinner and the play image.
        f.item()->runDry();
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(f.view()->activityIndicator()->isAnimating());
        QCOMPARE(f.view()->playPauseButton()->image().toImage(), kit::Bundle::mainBundle().image(u"play-button"_s).toImage());
        f.time.advance(3);
        // Keeping up again, 3 s later, resumes without a tap and shows the pause image.
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(f.kit->isPlaying());
        QVERIFY(!f.view()->activityIndicator()->isAnimating());
        QCOMPARE(f.view()->playPauseButton()->image().toImage(), kit::Bundle::mainBundle().image(u"pause-button"_s).toImage());
    }

    void scrubbingAPlayingVideoResumesWhenItCanKeepUp()
    {
        PlayerFixture f;
        f.startPlaying(100);
        f.time.advance(2);
        // 0.505 of 100 s is 50.5 s; the seek lands on 50, the clock reads 00:50 and the delegate
        // hears 50.
        slide(f.view()->videoScrubber(), 0.505);
        QCOMPARE(f.player()->seeks(), QList<double>{50});
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:50 "_s);
        QCOMPARE(f.view()->timeLeftLabel()->text(), u"01:40"_s);
        QCOMPARE(f.screen->times.last(), 50.0);
        // After the seek it waits, spinning, for the item to keep up, however long that takes; 3 s
        // later it is still paused.
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(f.view()->activityIndicator()->isAnimating());
        f.time.advance(3);
        QVERIFY(!f.kit->isPlaying());
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(f.kit->isPlaying());
        QCOMPARE(f.player()->currentTime().seconds(), 50.0);
    }

    void scrubbingAPausedVideoLeavesItPaused()
    {
        // With a counting-down end label: 100 - 25 = 75 s left reads "-01:15".
        PlayerFixture f(nullptr, false);
        f.startPlaying(100);
        f.kit->playPauseHandler();
        slide(f.view()->videoScrubber(), 0.25);
        QCOMPARE(f.player()->seeks(), QList<double>{25});
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:25 "_s);
        QCOMPARE(f.view()->timeLeftLabel()->text(), u"-01:15"_s);
        // The user's pause holds even when the item keeps up after the seek.
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(!f.kit->isPlaying());
    }

    void endThenReplayFromTheStart()
    {
        PlayerFixture f;
        f.startPlaying(3);
        // A 3 s clip ends at 3.01 s: playback stops and the next play must start from zero.
        f.time.advance(3.01);
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(f.kit->seekToZeroBeforePlay());
        QCOMPARE(f.screen->events, (QStringList{u"Video Start||"_s, u"Video Complete||"_s}));
        QCOMPARE(f.view()->playPauseButton()->image().toImage(), kit::Bundle::mainBundle().image(u"play-button"_s).toImage());

        f.player()->clearCalls();
        f.kit->playPauseHandler();
        // Play after the end seeks to 0 before playing, in that order.
        QCOMPARE(f.player()->calls(), (QStringList{u"seek 0.000"_s, u"play"_s}));
        QVERIFY(!f.kit->seekToZeroBeforePlay());
        f.time.advance(3.01);
        // Once per playing through, however many items came before.
        QCOMPARE(f.screen->events.count(u"Video Complete||"_s), 2);
    }

    void completeIsHeardOncePerVideo()
    {
        PlayerFixture f;
        f.startPlaying(30);
        // The 30 s item is replaced before its end, so only the 2 s one completes, at 2.01 s.
        f.startPlaying(2);
        f.time.advance(2.01);
        QCOMPARE(f.screen->events.count(u"Video Complete||"_s), 1);
    }

    void eventsOfAReplacedItemAreIgnored()
    {
        PlayerFixture f;
        f.start(6);
        QPointer<kit::media::ScriptedPlayerItem> old = f.item();
        // A new play replaces the ready item; old is kept in a QPointer to show it still exists.
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, false);
        QVERIFY(old);
        // Keeping up and failure from the replaced item change nothing: no playback, the player
        // stays, no failure title.
        old->setPlaybackLikelyToKeepUp(true);
        old->fail();
        QVERIFY(!f.kit->isPlaying());
        QVERIFY(f.kit->videoPlayer());
        QCOMPARE(f.view()->titleLabel()->text(), QString());
    }

    void aFailedItemSaysSo()
    {
        PlayerFixture f;
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, false);
        f.item()->fail();
        // A failure drops the player, stops the spinner, shows the failure title and removes the
        // time observers.
        QVERIFY(!f.kit->videoPlayer());
        QVERIFY(!f.view()->activityIndicator()->isAnimating());
        QCOMPARE(f.view()->titleLabel()->text(), u"视频获取失败"_s);
        QVERIFY(!f.kit->hasTimeObservers());
        // Each of these calls finds no player and does nothing.
        f.kit->playPauseHandler(); // nothing to play
        f.kit->syncPlayClock();
        f.kit->syncScrubber();
        f.kit->scrubberIsScrolling();
        QVERIFY(!f.kit->isPlaying());

        // The next start makes a second scripted player and clears the failure title.
        f.startPlaying(6);
        QCOMPARE(f.media->players().size(), 2);
        QVERIFY(f.kit->isPlaying());
        QCOMPARE(f.view()->titleLabel()->text(), QString());
    }

    void aURLThatIsNotTheWebFailsTheVideo()
    {
        PlayerFixture f;
        QTest::ignoreMessage(QtWarningMsg, "refused to load a media URL that is not http(s)");
        // The URL is refused with a warning; the failure title appears only once time advances,
        // even by zero.
        f.kit->playVideoWithTitle(QString(), QUrl(u"file:///etc/passwd"_s), QString(), QUrl(), false, false);
        f.time.advance(0);
        QCOMPARE(f.view()->titleLabel()->text(), u"视频获取失败"_s);
    }

    void stoppingCancelsThePendingReadyCheck()
    {
        PlayerFixture f;
        f.screen->readyAnswer = true;
        f.start(6);
        QVERIFY(f.kit->hasPendingReadyCheck());
        f.stopPlayback();
        // Stopping cancels the ready check pending from start.
        QVERIFY(!f.kit->hasPendingReadyCheck());
        delete f.kit;

        // The screen's next kit is left alone by the old one's second.
        f.kit = VideoPlayerKit::videoPlayerWithContainingViewController(f.screen, nullptr, true);
        f.kit->setDelegate(f.screen);
        f.screen->view()->addSubview(f.kit->view());
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, false);
        // Two seconds on, past when the old kit's check was due: the screen is not asked, and the
        // new kit, whose item never became ready, is not playing.
        f.time.advance(2);
        QCOMPARE(f.screen->readyQuestions, 0);
        QVERIFY(!f.kit->isPlaying());

        f.stopPlayback();
        f.stopPlayback(); // every step is safe to repeat
        f.kit->playPauseHandler();
        f.kit->syncPlayClock();
        f.kit->scrubbingDidBegin();
        // All of these must do nothing on a kit with no player.
        f.kit->scrubberIsScrolling();
        QVERIFY(!f.kit->isPlaying());
    }

    void clockTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"00:00"_s;
        // Fractions are dropped: 59.9 s reads 00:59.
        QTest::newRow("59.9 s") << 59.9 << u"00:59"_s;
        QTest::newRow("59:59") << 3599.0 << u"59:59"_s;
        // Hours appear from 3600 s on and are not wrapped at 24: 90061 s is 25 h 1 min 1 s.
        QTest::newRow("one hour") << 3600.0 << u"01:00:00"_s;
        QTest::newRow("a day") << 86400.0 << u"24:00:00"_s;
        QTest::newRow("a day and more") << 90061.0 << u"25:01:01"_s;
        // Negative, NaN and infinite values all read 00:00.
        QTest::newRow("negative") << -1.0 << u"00:00"_s;
        QTest::newRow("NaN") << double(NAN) << u"00:00"_s;
        QTest::newRow("infinity") << double(INFINITY) << u"00:00"_s;
    }

    void clockTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(VideoPlayerKit::stringFormattedTimeFromSeconds(seconds), text);
    }

    void clockLabels_data()
    {
        QTest::addColumn<bool>("staticEnd");
        QTest::addColumn<double>("played");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("left");
        QTest::newRow("start, static") << true << 0.0 << u"00:00 "_s << u"01:40"_s;
        QTest::newRow("start, counting down") << false << 0.0 << u"00:00 "_s << u"-01:40"_s;
        // On a 100 s clip, 61.5 s played reads "01:01 " and 38.5 s left reads "-00:38".
        QTest::newRow("midway, counting down") << false << 61.5 << u"01:01 "_s << u"-00:38"_s;
        QTest::newRow("at the end, counting down") << false << 100.0 << u"01:40 "_s << u"-00:00"_s;
    }

    void clockLabels()
    {
        QFETCH(bool, staticEnd);
        QFETCH(double, played);
        QFETCH(QString, position);
        QFETCH(QString, left);
        PlayerFixture f(nullptr, staticEnd);
        f.start(100);
        // The seek goes straight to the scripted player; syncPlayClock then updates the labels and
        // tells the delegate.
        f.player()->seekToTime(MediaTime::withSeconds(played));
        f.kit->syncPlayClock();
        QCOMPARE(f.view()->currentPositionLabel()->text(), position);
        QCOMPARE(f.view()->timeLeftLabel()->text(), left);
        QCOMPARE(f.screen->times.last(), played);
    }

    void clockAndScrubberFollowPlayback()
    {
        PlayerFixture f;
        f.startPlaying(100);
        QVERIFY(f.kit->hasTimeObservers());
        // At 25.05 s on 100 s the clock reads 00:25 and the scrubber about 0.25.
        f.time.advance(25.05);
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:25 "_s);
        QVERIFY(std::abs(f.view()->videoScrubber()->value() - 0.25) < 0.01);
        f.startPlaying(100); // a second video: still one pair of observers
        // Two observers after a second start means the first pair was removed before the new pair
        // was added.
        QCOMPARE(f.player()->timeObserverCount(), 2);
    }

    // The clock shows the second the picture is in: it turns as playback reaches each second,
    // however playback started or resumed.
    void theClockTurnsWithThePicture()
    {
        PlayerFixture f;
        f.startPlaying(100);
        // Plays 2.5 s, pauses 3 s, resumes: 0.6 s later 3.1 s have played, and 1 s after that 4.1
        // s.
        f.time.advance(2.5);
        f.kit->playPauseHandler();
        f.time.advance(3);
        f.kit->playPauseHandler();
        f.time.advance(0.6);
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:03 "_s);
        f.time.advance(1);
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:04 "_s);
    }

    // Qt Multimedia's backend tells its time a while after play, once a frame: the clock still
    // turns when the picture reaches each second.
    void theClockFollowsABackendThatTellsItsTimeLate()
    {
        // The scripted engine stands under Qt Multimedia's adapter; positions and duration here
        // are in milliseconds.
        PlayerFixture f(nullptr, true, PlayerFixture::Backend::ScriptedEngine);
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, false);
        kit::media::ScriptedMediaSession *session = f.engine->lastSession();
        session->setDuration(100000);
        // Loaded status alone is enough for the kit to be playing.
        session->reportStatus(kit::media::MediaSession::Status::Loaded);
        QVERIFY(f.kit->isPlaying());
        // The picture starts 0.2 s after play, at 25 frames a second.
        QStringList clock;
        for (int frame = 1; frame <= 100; ++frame) {
            f.time.advance(0.04);
            // Frame n arrives at n x 40 ms and reports a picture 200 ms behind, never below 0.
            const qint64 picture = std::max(0, frame * 40 - 200);
            session->reportPosition(picture);
            // Picture 960 ms comes at 1.16 s of wall time yet reads 00:00, so the clock follows
            // the reported picture; 1720, 2720 and 3040 ms read 00:01, 00:02 and 00:03.
            if (picture == 960 || picture == 1720 || picture == 2720 || picture == 3040)
                clock << f.view()->currentPositionLabel()->text();
        }
        QCOMPARE(clock, (QStringList{u"00:00 "_s, u"00:01 "_s, u"00:02 "_s, u"00:03 "_s}));
    }

    void liveStream()
    {
        PlayerFixture f;
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), true, false);
        f.item()->becomeReady(MediaTime::indefinite());
        f.item()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(f.kit->isPlaying());
        // A live stream shows LIVE, no time left, no scrubber or progress, and registers no time
        // observers.
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"LIVE"_s);
        QCOMPARE(f.view()->timeLeftLabel()->text(), QString());
        QVERIFY(f.view()->videoScrubber()->isHidden());
        QVERIFY(f.view()->progressView()->isHidden());
        QVERIFY(!f.kit->hasTimeObservers());
        QCOMPARE(f.player()->timeObserverCount(), 0);
        f.item()->setLoadedTimeRanges({{0, 30}});
        // Loaded ranges do not move the progress bar of a live stream.
        QCOMPARE(f.view()->progressView()->progress(), 0.0);
    }

    void loadProgress()
    {
        PlayerFixture f;
        f.start(100);
        // The range starts at 10 s and lasts 30 s; its end, 40 s, over 100 s gives 0.4.
        f.item()->setLoadedTimeRanges({{10, 30}});
        QCOMPARE(f.view()->progressView()->progress(), 0.4);
        f.item()->setLoadedTimeRanges({});
        QCOMPARE(f.view()->progressView()->progress(), 0.0);
    }

    void aScrubberWithoutWidthStillGetsAnInterval()
    {
        PlayerFixture f;
        // A player with no width or height still gets time observers, and the clock still turns
        // after 10 s.
        f.kit->view()->setFrame(QRectF(0, 64, 0, 0));
        f.startPlaying(100);
        QVERIFY(f.kit->hasTimeObservers());
        f.time.advance(10);
        QCOMPARE(f.view()->currentPositionLabel()->text(), u"00:10 "_s);
    }

    void controlsHideFourSecondsAfterTheLastShow()
    {
        PlayerFixture f;
        QObject observer;
        QStringList heard;
        for (const QString &name : {u"VideoPlayerWillShowControlsNotification"_s, u"VideoPlayerWillHideControlsNotitication"_s})
            kit::NotificationCenter::defaultCenter().addObserver(&observer, name, f.kit,
                                                                 [&](const kit::Notification &note) { heard << note.name; });
        f.startPlaying(60);
        f.time.advance(3);
        // A tap at 3 s hides the controls at once; the fade takes half a second.
        f.kit->videoTapHandler(); // hides
        QCOMPARE(heard.last(), u"VideoPlayerWillHideControlsNotitication"_s);
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 0.0);
        f.kit->videoTapHandler(); // shows again
        QCOMPARE(heard.last(), u"VideoPlayerWillShowControlsNotification"_s);
        // The tap at 3.5 s showed them: they stay until 4 s after it, still 1 at 7.4 s.
        f.time.advance(3.9);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 1.0);
        f.time.advance(0.2);
        // At 7.6 s the hide notification is heard; half a second later the bar, title and share
        // button are all faded out.
        QCOMPARE(heard.last(), u"VideoPlayerWillHideControlsNotitication"_s);
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 0.0);
        QCOMPARE(f.view()->titleLabel()->alpha(), 0.0);
        QCOMPARE(f.view()->shareButton()->alpha(), 0.0);

        // Paused, they stay.
        f.kit->playPauseHandler();
        f.time.advance(10);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 1.0);
    }

    void tapsOnTheVideoToggleTheControlsButNotOnTheBar()
    {
        PlayerFixture f;
        f.startPlaying(60);
        f.time.advance(0.5);
        // A tap on the video hides the controls; a tap on the bar leaves them hidden; a tap on the
        // title label counts as the video and shows them again.
        QTest::mouseClick(f.view(), Qt::LeftButton, {}, QPoint(100, 60));
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 0.0);
        QTest::mouseClick(f.view()->playerControlBar(), Qt::LeftButton, {}, QPoint(30, 20));
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 0.0);
        QTest::mouseClick(f.view()->titleLabel(), Qt::LeftButton, {}, QPoint(10, 1));
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 1.0);
    }

    void fullScreenInAndOut()
    {
        PlayerFixture f;
        f.startPlaying(60);
        const QRectF before = f.kit->view()->frame();
        f.view()->fullScreenButton()->fireTouchUpInside();
        // Full screen starts at once: the window turns landscape, 568x320.
        QVERIFY(f.kit->fullScreenModeToggled());
        QCOMPARE(f.window.interfaceOrientation(), Qt::LandscapeOrientation);
        QCOMPARE(f.window.size(), QSize(568, 320));
        // The delegate hears true only after the 0.5 s presentation.
        QVERIFY(f.screen->toggles.isEmpty()); // only once presented
        f.time.advance(0.5);
        QCOMPARE(f.screen->toggles, QList<bool>{true});
        FullScreenViewController *full = f.kit->fullscreenViewController();
        // The kit's view moves into the full-screen controller's view and fills it.
        QCOMPARE(f.kit->view()->parentWidget(), full->view());
        QCOMPARE(f.kit->view()->frame(), QRectF(0, 0, 568, 320));
        QCOMPARE(full->view()->frame(), QRectF(0, 0, 568, 320));
        // The strip is asked for once and placed in the full-screen view.
        QCOMPARE(f.screen->stripQuestions, 1);
        QCOMPARE(full->subViewForFullScreen(), f.screen->strip);
        QCOMPARE(f.screen->strip->parentWidget(), full->view());
        QVERIFY(f.view()->isFullscreen());
        // The frame from before full screen is kept to restore on the way out.
        QCOMPARE(f.kit->previousBounds(), before);

        f.view()->fullScreenButton()->fireTouchUpInside();
        // Leaving turns the window upright and puts the view back at once; the delegate hears
        // false after 0.5 s, and the frame, status bar, controls and playback are restored.
        QVERIFY(!f.kit->fullScreenModeToggled());
        QCOMPARE(f.window.interfaceOrientation(), Qt::PortraitOrientation);
        QCOMPARE(f.kit->view()->parentWidget(), f.screen->view());
        f.time.advance(0.5);
        QCOMPARE(f.screen->toggles, (QList<bool>{true, false}));
        QCOMPARE(f.kit->view()->frame(), before);
        QCOMPARE(f.window.size(), QSize(320, 568));
        QVERIFY(!f.window.isStatusBarHidden());
        QCOMPARE(f.view()->playerControlBar()->alpha(), 1.0);
        QVERIFY(f.kit->isPlaying());

        // The strip is asked for once.
        f.kit->launchFullScreen();
        f.time.advance(0.5);
        QCOMPARE(f.screen->stripQuestions, 1);
    }

    void droppingTheKitInFullScreenTurnsTheWindowBack()
    {
        PlayerFixture f;
        f.startPlaying(60);
        f.kit->launchFullScreen();
        f.time.advance(0.5);
        QCOMPARE(f.window.interfaceOrientation(), Qt::LandscapeOrientation);
        // Deleting the kit while in full screen turns the window back upright.
        delete f.kit;
        f.kit = nullptr;
        QCOMPARE(f.window.interfaceOrientation(), Qt::PortraitOrientation);
        QCOMPARE(f.window.size(), QSize(320, 568));
    }

    void aPortraitVideoTurnsInFullScreen()
    {
        PlayerFixture f;
        // A 180x320 picture is portrait, so full screen turns it a quarter turn counterclockwise,
        // and leaving undoes it.
        f.startPlaying(3, QSizeF(180, 320));
        auto *video = f.view()->fixWidthHeightSubView();
        f.view()->fullScreenButton()->fireTouchUpInside();
        QCOMPARE(video->transform(), QTransform().rotateRadians(-M_PI / 2));
        f.time.advance(0.5);
        f.view()->fullScreenButton()->fireTouchUpInside();
        QCOMPARE(video->transform(), QTransform());

        f.view()->fullScreenButton()->fireTouchUpInside();
        // Reaching the end of the 3 s clip while in full screen undoes the turn and leaves full
        // screen too.
        f.time.advance(3);
        // The end turns it back and leaves full screen.
        QCOMPARE(video->transform(), QTransform());
        QVERIFY(!f.kit->fullScreenModeToggled());
        QCOMPARE(f.screen->toggles, (QList<bool>{true, false, true, false}));
    }

    void aLandscapeVideoIsNotTurned()
    {
        PlayerFixture f;
        f.startPlaying(60);
        f.view()->fullScreenButton()->fireTouchUpInside();
        // A 320x180 picture is not turned.
        QCOMPARE(f.view()->fixWidthHeightSubView()->transform(), QTransform());
    }

    void pinches_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("after");
        // Outside full screen, a scale of 1 or more enters it; inside, only a scale under 1 leaves
        // it.
        QTest::newRow("apart, outside") << false << 1.5 << true;
        QTest::newRow("exactly 1, outside") << false << 1.0 << true;
        QTest::newRow("together, outside") << false << 0.7 << false;
        QTest::newRow("together, inside") << true << 0.7 << false;
        QTest::newRow("exactly 1, inside") << true << 1.0 << true;
        QTest::newRow("apart, inside") << true << 1.5 << true;
    }

    void pinches()
    {
        QFETCH(bool, fullScreen);
        QFETCH(double, scale);
        QFETCH(bool, after);
        PlayerFixture f;
        f.startPlaying(60);
        if (fullScreen) {
            f.kit->launchFullScreen();
            f.time.advance(0.5);
        }
        pinch(f.view(), scale);
        QCOMPARE(f.kit->fullScreenModeToggled(), after);
    }

    void startingInFullScreenStaysThere()
    {
        PlayerFixture f;
        // The last argument asks for a player that is always full screen; its view starts
        // transparent.
        f.kit->playVideoWithTitle(QString(), kClipURL, QString(), QUrl(), false, true);
        QVERIFY(f.kit->isAlwaysFullscreen());
        QCOMPARE(f.kit->view()->alpha(), 0.0);
        f.time.advance(1);
        QCOMPARE(f.kit->view()->alpha(), 1.0);
        // One second later it has faded in and fills the landscape screen.
        QCOMPARE(f.kit->view()->frame(), QRectF(0, 0, 568, 320));
        QCOMPARE(f.screen->toggles, QList<bool>{true});
        f.item()->becomeReady(MediaTime::withSeconds(2));
        f.item()->setPlaybackLikelyToKeepUp(true);
        // The 2 s clip ends at 2.01 s.
        f.time.advance(2.01);
        // The end takes the player view away with full screen.
        QVERIFY(!f.kit->fullScreenModeToggled());
        f.time.advance(1);
        // The end also removes the kit's view from any parent, one second later; the
        // always-full-screen flag stays set.
        QVERIFY(!f.kit->view()->parentWidget());
        QCOMPARE(f.screen->toggles, (QList<bool>{true, false}));
        QVERIFY(f.kit->isAlwaysFullscreen());
    }

    void shareWaitsForFullScreenToEnd()
    {
        PlayerFixture f;
        f.startPlaying(60);
        f.kit->launchFullScreen();
        f.time.advance(0.5);
        // Share first leaves full screen; the delegate hears false after 0.5 s.
        f.kit->shareButtonHandler();
        QVERIFY(!f.kit->fullScreenModeToggled());
        f.time.advance(0.5);
        QCOMPARE(f.screen->toggles, (QList<bool>{true, false}));
    }

    void externalPlaybackShowsItsCover()
    {
        PlayerFixture f;
        f.startPlaying(60);
        AirplayActiveView *cover = f.view()->airplayIsActiveView();
        QVERIFY(cover->isHidden());
        // External playback shows the cover, and its end hides it.
        f.player()->setExternalPlaybackActive(true);
        QVERIFY(!cover->isHidden());
        f.player()->setExternalPlaybackActive(false);
        QVERIFY(cover->isHidden());
    }

    void aTopViewFadesWithTheControlsAndTravelsToFullScreen()
    {
        PlayerFixture f;
        auto *top = new kit::View(QRectF(0, 64, 320, 30), f.screen->view());
        // A second kit on the stack, with a top view, apart from the fixture's kit.
        VideoPlayerKit kit(f.screen, top, true);
        kit.setFrontViewController(f.screen);
        f.screen->view()->addSubview(kit.view());
        kit.view()->setFrame(QRectF(0, 64, 320, 185));
        kit.hideControlsAnimated(true);
        f.time.advance(0.2);
        // At 0.2 s the top view's alpha is already 0 while its fade is still running.
        QVERIFY(top->alpha() == 0 && kit::Animation::isAnimating(top));
        f.time.advance(0.3);
        kit.showControls();
        QCOMPARE(top->alpha(), 1.0);

        kit.launchFullScreen();
        // Full screen moves the top view into the full-screen view at once; after 0.5 s it spans
        // the landscape width and keeps its 30-point height.
        QCOMPARE(top->parentWidget(), kit.fullscreenViewController()->view());
        f.time.advance(0.5);
        QCOMPARE(top->frame(), QRectF(0, 0, 568, 30));
        kit.minimizeVideo();
        // Minimizing puts the top view back on the screen.
        QCOMPARE(top->parentWidget(), f.screen->view());
        f.time.advance(0.5);
    }

    void theKitForgetsScreensThatAreGone()
    {
        PlayerFixture f;
        auto *other = new PlayerScreen;
        f.kit->setDelegate(other);
        f.kit->setFrontViewController(other);
        delete other;
        // Deleting the screen clears the kit's delegate and front controller.
        QCOMPARE(f.kit->delegate(), nullptr);
        QCOMPARE(f.kit->frontViewController(), nullptr);
        f.startPlaying(2);
        f.time.advance(2.5); // no one to tell
        // The 2 s clip still ends and stops with no delegate to tell.
        QVERIFY(!f.kit->isPlaying());
    }
};

KAVEL_TEST(VideoPlayerKitTest)
#include "tst_videoplayerkit.moc"
