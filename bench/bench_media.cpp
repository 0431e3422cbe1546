#include "BenchMain.h"

#include "support/TestSite.h"

#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/screens/Window.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerKit.h"
#include "video/player/VideoPlayerView.h"

#include <QEventLoop>
#include <QTimer>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The clips of the sample site, served in-process on 127.0.0.1.
void addClips()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("320x180 landscape") << u"/media/hc/50001.mp4"_s;
    QTest::newRow("180x320 portrait") << u"/media/hc/50003.mp4"_s;
}

// Runs the loop until the view is told of a frame (not polling, which would round the time up).
bool waitForFrame(kit::media::PlayerLayerView *view)
{
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    QObject::connect(view, &kit::media::PlayerLayerView::frameArrived, &loop, [&loop] { loop.exit(0); });
    return loop.exec() == 0;
}

} // namespace

class MediaBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(u"*.debug=false"_s); }
    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    // From a new item for the clip's URL to its first decoded frame at a player view: open over
    // HTTP, read the header, start decoding.
    void startToFirstFrame_data() { addClips(); }
    void startToFirstFrame()
    {
        QFETCH(QString, path);
        test::TestSite site;
        const QUrl url(site.url(path));
        kit::media::PlayerLayerView view(QRectF(0, 0, 320, 185));
        QBENCHMARK {
            std::unique_ptr<kit::media::Player> player(
                kit::media::Player::playerWithPlayerItem(kit::media::PlayerItem::playerItemWithURL(url)));
            view.setPlayer(player.get());
            player->play();
            QVERIFY(waitForFrame(&view));
            QVERIFY(!player->currentVideoFrame().isNull());
            view.setPlayer(nullptr);
        }
    }

    // The same through the player kit in a window: from playVideoWithTitle to the first frame shown
    // in its video view (the kit starts playback as soon as the item can keep up).
    void kitStartToFirstFrame_data() { addClips(); }
    void kitStartToFirstFrame()
    {
        QFETCH(QString, path);
        test::TestSite site;
        const QUrl url(site.url(path));
        kit::Window window(QSize(320, 568));
        auto *screen = new kit::ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QBENCHMARK {
            std::unique_ptr<VideoPlayerKit> kit(VideoPlayerKit::videoPlayerWithContainingViewController(screen, nullptr, true));
            screen->view()->addSubview(kit->view());
            kit->view()->setFrame(QRectF(0, 64, 320, 185));
            kit->playVideoWithTitle(QString(), url, QString(), QUrl(), false, false);
            QVERIFY(waitForFrame(kit->videoPlayerView()->fixWidthHeightSubView()));
            QVERIFY(kit->isPlaying());
        }
    }
};

KAVEL_BENCH_MAIN(MediaBenchmark)
#include "bench_media.moc"
