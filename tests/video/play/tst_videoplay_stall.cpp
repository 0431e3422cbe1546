#include "PlayScreenFixture.h"

#include "kit/media/PlayerItem.h"
#include "kit/media/ThreadedMediaSession.h"
#include "video/player/VideoPlayerView.h"

#include <QRegularExpression>

using namespace playtest;
using kit::media::PlayerItem;
using kit::media::ThreadedMediaSession;

namespace {

const QString kStalledClip = u"/media/stalled/50001.mp4"_s;

// The video's detail names a clip whose server accepts the request and stalls (for 20 s, longer
// than the test: only an open on the UI thread would wait for it).
void stallTheClip(test::TestSite &site)
{
    site.wrap(Stage::detailPath(u"50001"_s), [](const httplib::Request &, httplib::Response &res, const std::function<void()> &next) {
        next();
        const std::string from = "/media/hc/50001.mp4";
        const auto at = res.body.find(from);
        if (at != std::string::npos)
            res.body.replace(at, from.size(), "/media/stalled/50001.mp4?seconds=20");
    });
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// The play screen on the real engine, its clip on a stalled server, on virtual time.
class VideoPlayStallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000); }

    // The screen answers taps while the clip opens, and says the video failed at the deadline.
    void theScreenAnswersWhileTheClipStallsAndFailsItAtTheDeadline()
    {
        Stage stage(true);
        test::VirtualTime time;
        stallTheClip(stage.site);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.drain();
        QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(kStalledClip) == 1; }, 10000));
        QTest::qWait(100);
        VideoPlayerKit *kit = screen->videoPlayerViewController();
        QCOMPARE(kit->videoPlayer()->currentItem()->status(), PlayerItem::Status::Unknown);

        tap(screen->headerView()->viewWithTag(1552));
        QVERIFY(!screen->isCommentTableViewShow());
        tap(screen->headerView()->viewWithTag(1551));
        QVERIFY(screen->isCommentTableViewShow());

        time.advance(11);
        QCOMPARE(kit->videoPlayerView()->titleLabel()->text(), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media failed: \"the media did not open in time\""_s));
        time.advance(1.1);
        QCOMPARE(kit->videoPlayerView()->titleLabel()->text(), u"视频获取失败"_s);
        QVERIFY(!kit->videoPlayerView()->activityIndicator()->isAnimating());
    }

    // Back while the clip opens: the screen goes at once; the open's thread ends when the open does.
    void backWhileTheClipStallsLeavesAtOnce()
    {
        auto stage = std::make_unique<Stage>(true);
        test::VirtualTime time;
        stallTheClip(stage->site);
        QPointer<MyVideoPlayController> screen = stage->open(u"50001"_s);
        stage->drain();
        QVERIFY(QTest::qWaitFor([&] { return stage->site.requestCount(kStalledClip) == 1; }, 10000));
        QTest::qWait(100);
        QCOMPARE(screen->videoPlayerViewController()->videoPlayer()->currentItem()->status(), PlayerItem::Status::Unknown);

        tap(screen->buttonleft());
        time.advance(1);
        QVERIFY(!stage->presented());
        QVERIFY(!screen);
        QCOMPARE(ThreadedMediaSession::runningCount(), 1);
        stage.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000);
    }
};

KAVEL_TEST(VideoPlayStallTest)
#include "tst_videoplay_stall.moc"
