/*
 * Exercises the media layer against a scripted backend: time values, key-value observations on
 * player items, which URLs an item will load, clock-driven playback, periodic time observers, the
 * movie player controller's notifications, and how the layer view fits frames. Tests that involve
 * players construct a ScriptedMediaBackend first, then reach the item and player it made through
 * lastItem and lastPlayer to script readiness, failure, buffering and frames. Clock-dependent
 * tests create test::VirtualTime and move it with advance, so positions and ticks follow exact
 * numbers.
 */
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/media/MediaTime.h"
#include "kit/media/MoviePlayerViewController.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/media/ScriptedMedia.h"

#include <QPointer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kit::media;

namespace {

// Every item in these tests is made from this one http URL, which is of a kind onlyWebURLsLoad
// shows is loaded.
const QUrl kClip(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s);

} // namespace

class MediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Times that hold no number (invalid, indefinite, or made from infinity or NaN) report
    // isNumeric false and non-finite seconds; 4.5 s is both numeric and finite.
    void times_data()
    {
        QTest::addColumn<MediaTime>("time");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("finite");
        QTest::newRow("invalid") << MediaTime::invalid() << false << false;
        QTest::newRow("indefinite") << MediaTime::indefinite() << false << false;
        QTest::newRow("infinity") << MediaTime::withSeconds(INFINITY) << false << false;
        QTest::newRow("NaN") << MediaTime::withSeconds(NAN) << false << false;
        QTest::newRow("4.5 s") << MediaTime::withSeconds(4.5) << true << true;
    }

    void times()
    {
        QFETCH(MediaTime, time);
        QFETCH(bool, numeric);
        QFETCH(bool, finite);
        QCOMPARE(time.isNumeric(), numeric);
        QCOMPARE(std::isfinite(time.seconds()), finite);
    }

    // 0.015625 s on the 1000000000 timescale is 15625000 units. make(1, 2) equals make(500, 1000),
    // so equality compares the time itself, not the value and timescale separately.
    void secondsOnANanosecondScale()
    {
        const MediaTime time = MediaTime::withSeconds(0.015625);
        QCOMPARE(time.timescale(), 1000000000);
        QCOMPARE(time.value(), 15625000);
        QVERIFY(MediaTime::make(1, 2) == MediaTime::make(500, 1000));
    }

    // An observation fires once per change, and removing it twice does nothing more. An observer
    // whose owner object is deleted is dropped from the item. Removing an observation after its
    // player is gone leaves it inactive.
    void observationsEndOnceAndWithTheirOwner()
    {
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        auto *item = backend.lastItem();
        int heard = 0;
        auto owner = std::make_unique<QObject>();
        KeyValueObservation observation = item->addObserver(owner.get(), u"status"_s, [&](const KeyValueChange &change) {
            ++heard;
            QCOMPARE(change.object, item);
            QCOMPARE(change.newValue.toInt(), int(PlayerItem::Status::ReadyToPlay));
        });
        item->becomeReady(MediaTime::withSeconds(10));
        QCOMPARE(heard, 1);

        // A second remove on an already removed observation must change nothing.
        observation.remove();
        observation.remove();
        item->becomeReady(MediaTime::withSeconds(10));
        QCOMPARE(heard, 1);

        // The returned observation is discarded, so deleting the owner is the only thing that ends
        // this one.
        item->addObserver(owner.get(), u"status"_s, [&](const KeyValueChange &) { ++heard; });
        owner.reset();
        item->becomeReady(MediaTime::withSeconds(10));
        QCOMPARE(heard, 1);
        QCOMPARE(item->observerCount(), 0);

        // After the item is gone too.
        player.reset();
        // Remove is still callable after the player is destroyed, and it leaves the observation
        // inactive.
        observation.remove();
        QVERIFY(!observation.isActive());
    }

    // The first observer replaces the player's item while the failure is being delivered. The
    // second observer on the same item must still be called, and the old item must survive until
    // deferred deletes run.
    void aHandlerMayReplaceTheItemItHears()
    {
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        QPointer<ScriptedPlayerItem> first = backend.lastItem();
        QObject owner;
        int later = 0;
        first->addObserver(&owner, u"status"_s, [&](const KeyValueChange &) {
            player->replaceCurrentItemWithPlayerItem(PlayerItem::playerItemWithURL(kClip));
        });
        first->addObserver(&owner, u"status"_s, [&](const KeyValueChange &) { ++later; });
        first->fail();
        QCOMPARE(later, 1);
        QVERIFY(first);
        QCOMPARE(player->currentItem(), backend.lastItem());
        // The replaced item disappears only once DeferredDelete events are processed, so it was
        // scheduled with deleteLater rather than deleted inside its own notification.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
    }

    // Only http and https URLs that have a host load, with the scheme matched regardless of case.
    // Files, paths, other schemes, URLs without a host and an empty URL are refused.
    void onlyWebURLsLoad_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loads");
        QTest::newRow("http") << u"http://127.0.0.1/a.mp4"_s << true;
        QTest::newRow("https") << u"HTTPS://example.com/a.mp4"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("path") << u"/dev/video0"_s << false;
        QTest::newRow("other scheme") << u"v4l2:///dev/video0"_s << false;
        QTest::newRow("file with a host") << u"file://localhost/etc/passwd"_s << false;
        QTest::newRow("ftp with a host") << u"ftp://host/a.mp4"_s << false;
        QTest::newRow("no host") << u"http:///a.mp4"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyWebURLsLoad()
    {
        QFETCH(QString, url);
        QFETCH(bool, loads);
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(QUrl(url))));
        auto *item = backend.lastItem();
        // isLoading tells at once whether a load was started for the URL.
        QCOMPARE(item->isLoading(), loads);
        // A refused URL fails the item in a later turn, where an observer hears it.
        QCOMPARE(item->status(), PlayerItem::Status::Unknown);
        QCoreApplication::processEvents();
        QCOMPARE(item->status(), loads ? PlayerItem::Status::Unknown : PlayerItem::Status::Failed);
    }

    // The clip is ready at 3 s. Play does nothing before the item is ready; 1.5 s of play reads
    // 1.5; 5 s paused leaves it there. Then 1.49 s more stops 0.01 short of 3, and the next 0.02
    // crosses the end, posting one end notification, setting the rate to 0 and pinning the time at
    // 3.
    void scriptedTimeRunsWithTheClockToTheEnd()
    {
        test::VirtualTime time;
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        auto *item = backend.lastItem();
        QObject owner;
        int ends = 0;
        // Observed with this item as the sender, so ends counts only this item's end.
        kit::NotificationCenter::defaultCenter().addObserver(
            &owner, QString::fromLatin1(PlayerItem::kDidPlayToEndTimeNotification), item,
            [&](const kit::Notification &) { ++ends; });

        player->play();
        time.advance(1);
        QCOMPARE(player->currentTime().seconds(), 0.0); // not ready: nothing plays yet
        item->becomeReady(MediaTime::withSeconds(3));
        time.advance(1.5);
        QCOMPARE(player->currentTime().seconds(), 1.5);
        player->pause();
        time.advance(5);
        QCOMPARE(player->currentTime().seconds(), 1.5);
        player->play();
        time.advance(1.49);
        QCOMPARE(ends, 0);
        time.advance(0.02);
        QCOMPARE(ends, 1);
        QCOMPARE(player->rate(), 0.0);
        QCOMPARE(player->currentTime().seconds(), 3.0);
        // The backend got exactly play, pause, play, so reaching the end made no further call to
        // it.
        QCOMPARE(backend.lastPlayer()->calls(), (QStringList{u"play"_s, u"pause"_s, u"play"_s}));
    }

    // With a 1-second observer, paused time gives no ticks. 2.5 s of play give ticks at 0 as play
    // starts, at 1 and 2, and at 2.5 as it pauses. The 3 s after pausing add none.
    void periodicObserversTickWhilePlaying()
    {
        test::VirtualTime time;
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        backend.lastItem()->becomeReady(MediaTime::withSeconds(60));
        QList<double> ticks;
        auto context = std::make_unique<QObject>();
        TimeObserverToken token = player->addPeriodicTimeObserverForInterval(
            MediaTime::withSeconds(1), context.get(), [&](const MediaTime &t) { ticks << t.seconds(); });
        time.advance(2);
        QCOMPARE(ticks, QList<double>()); // paused

        player->play();
        time.advance(2.5);
        player->pause();
        time.advance(3);
        // A tick as playback starts and as it stops, besides the interval's.
        QCOMPARE(ticks, (QList<double>{0, 1, 2, 2.5}));

        // Removing twice through the player, then once through the token, must leave zero
        // observers.
        player->removeTimeObserver(token);
        player->removeTimeObserver(token);
        token.remove();
        QCOMPARE(player->timeObserverCount(), 0);

        // This observer's context is deleted before play, so the 3 s of play add no ticks and the
        // count stays at 4.
        player->addPeriodicTimeObserverForInterval(MediaTime::withSeconds(1), context.get(), [&](const MediaTime &t) {
            ticks << t.seconds();
        });
        context.reset();
        player->play();
        time.advance(3);
        QCOMPARE(ticks.size(), 4);
    }

    // Zero, negative, infinite, NaN and indefinite intervals each log a warning and return an
    // inactive token without registering anything.
    void unusableIntervalsRegisterNothing_data()
    {
        QTest::addColumn<MediaTime>("interval");
        QTest::newRow("zero") << MediaTime::zero();
        QTest::newRow("negative") << MediaTime::withSeconds(-1);
        QTest::newRow("infinite") << MediaTime::withSeconds(INFINITY);
        QTest::newRow("NaN") << MediaTime::withSeconds(NAN);
        QTest::newRow("indefinite") << MediaTime::indefinite();
    }

    void unusableIntervalsRegisterNothing()
    {
        QFETCH(MediaTime, interval);
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        QObject context;
        // ignoreMessage both hides the warning and requires it: the test fails if the warning is
        // not logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no periodic time observer"_s));
        const TimeObserverToken token = player->addPeriodicTimeObserverForInterval(interval, &context, [](const MediaTime &) {});
        QVERIFY(!token.isActive());
        QCOMPARE(player->timeObserverCount(), 0);
    }

    // Follows the controller's notifications through a whole run. Play before ready starts once
    // the item is ready; running dry interrupts it; keeping up resumes it; pause and play toggle
    // it; reaching the 4-second end stops it with PlaybackEnded. A new URL whose item fails
    // finishes with PlaybackError.
    void theMoviePlayerTellsItsStatesAndItsEnd()
    {
        test::VirtualTime time;
        ScriptedMediaBackend backend;
        MoviePlayerController movie;
        QObject owner;
        QList<MoviePlayerController::PlaybackState> states;
        QList<int> reasons;
        auto &center = kit::NotificationCenter::defaultCenter();
        center.addObserver(&owner, QString::fromLatin1(MoviePlayerController::kPlaybackStateDidChangeNotification), &movie,
                           [&](const kit::Notification &) { states << movie.playbackState(); });
        center.addObserver(&owner, QString::fromLatin1(MoviePlayerController::kPlaybackDidFinishNotification), &movie,
                           [&](const kit::Notification &note) {
                               reasons << note.userInfo.value(QString::fromLatin1(MoviePlayerController::kFinishReasonKey)).toInt();
                           });
        movie.setContentURL(kClip);
        movie.play(); // plays once ready
        // Nothing is announced until the item becomes ready.
        QVERIFY(states.isEmpty());
        backend.lastItem()->becomeReady(MediaTime::withSeconds(4));
        backend.lastItem()->runDry();
        backend.lastItem()->setPlaybackLikelyToKeepUp(true);
        movie.pause();
        movie.play();
        // 4.01 s passes the 4-second end, since this is the first time the clock moves.
        time.advance(4.01);
        using S = MoviePlayerController::PlaybackState;
        QCOMPARE(states, (QList<S>{S::Playing, S::Interrupted, S::Playing, S::Paused, S::Playing, S::Stopped}));
        QCOMPARE(reasons, QList<int>{int(MoviePlayerController::FinishReason::PlaybackEnded)});

        movie.setContentURL(kClip);
        backend.lastItem()->fail();
        QCOMPARE(reasons.last(), int(MoviePlayerController::FinishReason::PlaybackError));
    }

    // A 160 by 90 frame in a 320 by 185 view scales by 2 to 320 by 180 and is centred, leaving
    // (185 - 180) / 2 = 2.5 points above and below. The grab shows the black background at y 1 and
    // the frame's red at the centre.
    void layerViewPaintsTheFrameToFit()
    {
        ScriptedMediaBackend backend;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip)));
        PlayerLayerView view(QRectF(0, 0, 320, 185));
        view.setBackgroundColor(Qt::black);
        view.setPlayer(player.get());
        // No frame has arrived yet, so there is no video rect.
        QCOMPARE(view.videoRect(), QRectF());
        QImage frame(160, 90, QImage::Format_RGB32);
        frame.fill(Qt::red);
        backend.lastPlayer()->setVideoFrame(frame);
        QCOMPARE(view.framesSeen(), 1);
        QCOMPARE(view.videoRect(), QRectF(0, 2.5, 320, 180));
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixelColor(160, 1), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(160, 90), QColor(Qt::red));
    }
};

KAVEL_TEST(MediaTest)
#include "tst_media.moc"
