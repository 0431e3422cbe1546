#include "LiveFixture.h"

#include "kit/media/PlayerItem.h"
#include "kit/media/ThreadedMediaSession.h"
#include "video/player/VideoPlayerView.h"

#include <QRegularExpression>

using namespace livetest;
using kit::media::PlayerItem;
using kit::media::ThreadedMediaSession;

namespace {

// Whether the engine has asked for a segment of the stalled stream: its open is then waiting.
bool segmentAsked(const test::TestSite &site)
{
    const QList<test::SiteRequest> requests = site.requests();
    return std::any_of(requests.cbegin(), requests.cend(),
                       [](const test::SiteRequest &r) { return r.path.startsWith(u"/live/stalled/segment-"_s); });
}

} // namespace

// The live screen on the real engine, its stream's segments on a stalled server (for 20 s, longer
// than the test: only an open on the UI thread would wait for them), on virtual time.
class LiveStallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000); }

    void theScreenAnswersWhileTheStreamStallsAndFailsItAtTheDeadline()
    {
        World world(false);
        kit::Settings::instance().setValue(u"liveStreamURL"_s, world.site.url(u"/live/stalled/stream.m3u8?seconds=20"_s));
        LiveVideoViewController *live = world.open(u"60001"_s);
        // The stream started during the open: at most this long ago.
        const double opened = kit::Clock::instance().monotonic();
        const auto advanceTo = [&](double sinceOpened) { world.time.advance(opened + sinceOpened - kit::Clock::instance().monotonic()); };
        QVERIFY(QTest::qWaitFor([&] { return segmentAsked(world.site); }, 10000));
        QTest::qWait(100);
        VideoPlayerKit *kit = live->videoPlayerViewController();
        QCOMPARE(kit->videoPlayer()->currentItem()->status(), PlayerItem::Status::Unknown);

        // A tap on the video hides the controls, another shows them.
        world.time.advance(1);
        QTest::mouseClick(kit->videoPlayerView(), Qt::LeftButton, {}, QPoint(100, 60));
        world.time.advance(0.5);
        QCOMPARE(kit->videoPlayerView()->playerControlBar()->alpha(), 0.0);
        QTest::mouseClick(kit->videoPlayerView(), Qt::LeftButton, {}, QPoint(100, 60));
        world.time.advance(0.5);
        QCOMPARE(kit->videoPlayerView()->playerControlBar()->alpha(), 1.0);

        advanceTo(11);
        QCOMPARE(kit->videoPlayerView()->titleLabel()->text(), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media failed: \"the media did not open in time\""_s));
        advanceTo(12.1);
        QCOMPARE(kit->videoPlayerView()->titleLabel()->text(), u"视频获取失败"_s);
        QVERIFY(!kit->videoPlayerView()->activityIndicator()->isAnimating());
    }
};

KAVEL_TEST(LiveStallTest)
#include "tst_live_stall.moc"
