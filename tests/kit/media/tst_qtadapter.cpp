/*
 * Drives the kit's players over a ScriptedMediaEngine, whose session the test tells to report
 * statuses, positions, durations and video sizes. It checks the resulting item statuses, key-value
 * changes, end notifications, player rates and the calls the session received. The Adapter fixture
 * builds a player on the engine's last session, counts end notifications and logs status and
 * buffer changes as key=value text.
 */
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/media/MoviePlayerViewController.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/ScriptedMediaEngine.h"
#include "kit/text/Label.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kit::media;

namespace {

const QUrl kClip(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s);
using S = MediaSession::Status;

// The players on Qt Multimedia's adapter, over an engine whose reports the test makes.
struct Adapter {
    // Declared before the player, so the engine exists when the player's item is made; session()
    // reads its last session.
    ScriptedMediaEngine engine;
    std::unique_ptr<Player> player{Player::playerWithPlayerItem(PlayerItem::playerItemWithURL(kClip))};
    // Owner passed to every observer the fixture adds.
    QObject observer;
    int ends = 0;
    // Each entry is keyPath=newValue, in the order the item announced the changes.
    QStringList changes;

    Adapter()
    {
        kit::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(PlayerItem::kDidPlayToEndTimeNotification), item(),
            [this](const kit::Notification &) { ++ends; });
        // Observes status, buffer-empty and likely-to-keep-up on the one item, so tests can
        // compare the exact order of changes.
        for (const char *key : {PlayerItem::kStatusKey, PlayerItem::kPlaybackBufferEmptyKey, PlayerItem::kPlaybackLikelyToKeepUpKey})
            item()->addObserver(&observer, QString::fromLatin1(key), [this](const KeyValueChange &change) {
                changes << change.keyPath + u"="_s + change.newValue.toString();
            });
    }

    PlayerItem *item() const { return player->currentItem(); }
    ScriptedMediaSession *session() const { return engine.lastSession(); }
    // Sets a duration (6 s by default) and a 320 by 180 video size before reporting Loaded, so the
    // item is ready with a known duration.
    void ready(qint64 durationMs = 6000)
    {
        session()->setDuration(durationMs);
        session()->setVideoSize(QSize(320, 180));
        session()->reportStatus(S::Loaded);
    }
    // The calls the engine got after the first n.
    QStringList callsAfter(qsizetype n) const { return session()->calls().mid(n); }
};

} // namespace

// Qt Multimedia's adapter (QtMediaBackend) turning what the engine reports into the item's and the
// player's states, driven by a scripted engine behind the same interface.
class QtAdapterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ffmpeg backend can report the end of the run before a seek back as the seek's own end.
    void anEndBeforeAnyPlayAfterASeekIsTheOldRunsEnd_data()
    {
        // Columns: the seek target in ms, positions reported after the seek, the end count after
        // the next end report, the session calls after the seek, and the end count after one more
        // end report.
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<int>("ends");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("endsAfterAnother");
        // Straight after a seek to 0 with no position in between, the end is taken as the old
        // run's. The count stays at 1, the seek and play are sent again, and a further end then
        // counts.
        QTest::newRow("straight after a seek back") << qint64(0) << QList<qint64>{} << 1
                                                    << QStringList{u"setPosition 0"_s, u"play"_s, u"setPosition 0"_s, u"play"_s} << 2;
        // A position of 400 ms after the seek shows the new run played, so its end counts at once.
        QTest::newRow("after playing on from the seek") << qint64(0) << QList<qint64>{400} << 2
                                                        << QStringList{u"setPosition 0"_s, u"play"_s} << 2;
        // A seek to 5600 ms lands in the last half second of the 6 s clip, where an end right
        // after it counts as the new run's.
        QTest::newRow("after a seek into the last half second") << qint64(5600) << QList<qint64>{} << 2
                                                                << QStringList{u"setPosition 5600"_s, u"play"_s} << 2;
    }

    void anEndBeforeAnyPlayAfterASeekIsTheOldRunsEnd()
    {
        QFETCH(qint64, target);
        QFETCH(QList<qint64>, positions);
        QFETCH(int, ends);
        QFETCH(QStringList, calls);
        QFETCH(int, endsAfterAnother);
        Adapter a;
        a.ready();
        a.player->play();
        // Positions up to 5990 ms, then EndOfMedia: one end, rate 0, and the time pinned at the 6
        // s duration.
        for (qint64 ms : {1000, 3000, 5990})
            a.session()->reportPosition(ms);
        a.session()->reportStatus(S::EndOfMedia);
        QCOMPARE(a.ends, 1);
        QCOMPARE(a.player->rate(), 0.0);
        QCOMPARE(a.player->currentTime().seconds(), 6.0);

        // Calls made before the seek are skipped, so only the seek's own calls are compared.
        const qsizetype before = a.session()->calls().size();
        a.player->seekToTime(MediaTime::make(target, 1000));
        a.player->play();
        for (qint64 ms : positions)
            a.session()->reportPosition(ms);
        a.session()->reportStatus(S::EndOfMedia);
        QCOMPARE(a.ends, ends);
        QCOMPARE(a.callsAfter(before), calls);
        // The seek is played again once: a clip that really ends at once cannot loop.
        a.session()->reportStatus(S::EndOfMedia);
        QCOMPARE(a.ends, endsAfterAnother);
    }

    // Stalled media is open: the item is ready with its buffer empty, and plays on once buffered.
    void aLoadThatFirstStallsIsReadyAndWaitsForItsBuffer()
    {
        test::VirtualTime time;
        Adapter a;
        a.session()->reportStatus(S::Loading);
        QCOMPARE(a.item()->status(), PlayerItem::Status::Unknown);
        a.session()->setDuration(6000);
        // With a known duration, a stall counts as opened: the item turns ready with its buffer
        // marked empty and not likely to keep up.
        a.session()->reportStatus(S::Stalled);
        QCOMPARE(a.changes, (QStringList{u"status=1"_s, u"playbackLikelyToKeepUp=false"_s, u"playbackBufferEmpty=true"_s}));
        QCOMPARE(a.item()->duration().seconds(), 6.0);
        // It opened: the open's deadline no longer applies.
        time.advance(30);
        // Thirty virtual seconds pass the open deadline without failing the item.
        QCOMPARE(a.item()->status(), PlayerItem::Status::ReadyToPlay);

        a.changes.clear();
        // Buffered flips the two buffer keys back, in the reverse order from the stall.
        a.session()->reportStatus(S::Buffered);
        QCOMPARE(a.changes, (QStringList{u"playbackBufferEmpty=false"_s, u"playbackLikelyToKeepUp=true"_s}));
        a.player->play();
        QCOMPARE(a.player->rate(), 1.0);

        // A stall while playing stops the player until the kit plays it again.
        a.changes.clear();
        // A stall during play pauses the session and sets the rate to 0, and the player stays
        // stopped until it is played again.
        a.session()->reportStatus(S::Stalled);
        QCOMPARE(a.player->rate(), 0.0);
        QCOMPARE(a.changes, (QStringList{u"playbackLikelyToKeepUp=false"_s, u"playbackBufferEmpty=true"_s}));
        QCOMPARE(a.session()->calls().last(), u"pause"_s);
    }

    // An open that has produced nothing by the deadline fails the item, as a failed load would.
    void anOpenThatProducesNothingFailsAtTheDeadline_data()
    {
        // The statuses reported before the deadline, and the item status expected just after it.
        QTest::addColumn<QList<S>>("reported");
        QTest::addColumn<PlayerItem::Status>("atTheDeadline");
        QTest::newRow("nothing") << QList<S>{} << PlayerItem::Status::Failed;
        QTest::newRow("loading") << QList<S>{S::Loading} << PlayerItem::Status::Failed;
        QTest::newRow("loaded") << QList<S>{S::Loading, S::Loaded} << PlayerItem::Status::ReadyToPlay;
        QTest::newRow("stalled") << QList<S>{S::Stalled} << PlayerItem::Status::ReadyToPlay;
    }

    void anOpenThatProducesNothingFailsAtTheDeadline()
    {
        QFETCH(QList<S>, reported);
        QFETCH(PlayerItem::Status, atTheDeadline);
        test::VirtualTime time;
        Adapter a;
        for (S status : reported)
            a.session()->reportStatus(status);
        // 11.9 s and then 12.1 s place the deadline between them; before it, only Loaded or
        // Stalled has made the item ready.
        time.advance(11.9);
        QCOMPARE(a.item()->status(), reported.contains(S::Loaded) || reported.contains(S::Stalled)
                                         ? PlayerItem::Status::ReadyToPlay : PlayerItem::Status::Unknown);
        // The failure logs a warning, so ignoreMessage must be set before the advance that
        // produces it.
        if (atTheDeadline == PlayerItem::Status::Failed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media failed: \"the media did not open in time\""_s));
        time.advance(0.2);
        QCOMPARE(a.item()->status(), atTheDeadline);
        if (atTheDeadline == PlayerItem::Status::Failed) {
            QCOMPARE(a.item()->errorString(), u"the media did not open in time"_s);
            // A timed-out open also stops the session.
            QCOMPARE(a.session()->calls().last(), u"stop"_s);
        }
    }

    // The movie player's clock turns to hours at exactly one hour.
    void theMoviePlayersClockAtAnHour_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        // With a 2-hour clip, both labels drop fractions of a second. 3599999 ms elapsed shows
        // 59:59, and the 3600001 ms remaining show -1:00:00. Hours appear from exactly 3600 whole
        // seconds.
        QTest::newRow("a second before") << qint64(3599000) << u"59:59"_s << u"-1:00:01"_s;
        QTest::newRow("a hair before") << qint64(3599999) << u"59:59"_s << u"-1:00:00"_s;
        QTest::newRow("exactly one hour") << qint64(3600000) << u"1:00:00"_s << u"-1:00:00"_s;
        QTest::newRow("a hair after") << qint64(3600999) << u"1:00:00"_s << u"-59:59"_s;
    }

    // Loads the screen, has the session report a 2-hour clip ready at the given position, and
    // calls viewDidAppear, which starts playback; the labels then show that position.
    void theMoviePlayersClockAtAnHour()
    {
        QFETCH(qint64, position);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);
        test::VirtualTime time;
        ScriptedMediaEngine engine;
        MoviePlayerViewController screen(kClip);
        screen.view();
        ScriptedMediaSession *session = engine.lastSession();
        session->setDuration(7200000);
        session->reportStatus(S::Loaded);
        session->reportPosition(position);
        screen.viewDidAppear(false);
        QCOMPARE(screen.moviePlayer()->playbackState(), MoviePlayerController::PlaybackState::Playing);
        QCOMPARE(screen.elapsedLabel()->text(), elapsed);
        QCOMPARE(screen.remainingLabel()->text(), remaining);
    }
};

KAVEL_TEST(QtAdapterTest)
#include "tst_qtadapter.moc"
