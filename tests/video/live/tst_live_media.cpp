/*
 * Drives the live screen once against the real media backend: it opens a live card, advances time
 * in quarter-second steps until the player reports playing (giving up after 15 s), then checks the
 * live position label and that the site served the playlist, and finally stops playback.
 */
#include "LiveFixture.h"

#include "video/player/VideoPlayerView.h"

using namespace livetest;

// Once through the real media backend: the sample site's HLS stream plays in the live screen.
class LiveMediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSampleStreamPlays()
    {
        World world(false);
        LiveVideoViewController *live = world.open(u"60001"_s);
        QVERIFY(live->videoPlayerViewController());
        const bool playing = QTest::qWaitFor([&] {
            world.time.advance(0.25);
            return live->videoPlayerViewController() && live->videoPlayerViewController()->isPlaying();
        }, 15000);
        QVERIFY(playing);
        QCOMPARE(live->videoPlayerViewController()->videoPlayerView()->currentPositionLabel()->text(), u"LIVE"_s);
        QVERIFY(world.site.requestCount(u"/live/stream.m3u8"_s) >= 1);
        live->stopPlaybackVideo();
    }
};

KAVEL_TEST(LiveMediaTest)
#include "tst_live_media.moc"
