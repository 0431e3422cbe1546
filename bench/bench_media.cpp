#include "BenchMain.h"

#include "support/TestSite.h"
#include "support/UiTestInput.h"

#include "app/Application.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Window.h"
#include "video/browse/VideoCollectionCell.h"
#include "video/play/MyVideoPlayController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerKit.h"
#include "video/player/VideoPlayerView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Whole-process runs of tapToFirstFrame; KAVEL_BENCH_LAUNCHES sets another count.
constexpr int kDefaultRuns = 15;
// How long the user looks at the first cards before tapping one.
constexpr int kLookAtTheCardsMs = 1500;

// The play screen presented over the window's root, if any.
MyVideoPlayController *playScreen(kit::Window &window)
{
    for (kit::ViewController *vc = window.rootViewController(); vc; vc = vc->presentedViewController()) {
        if (auto *play = qobject_cast<MyVideoPlayController *>(vc))
            return play;
        if (auto *nav = qobject_cast<kit::NavigationController *>(vc))
            if (auto *play = qobject_cast<MyVideoPlayController *>(nav->topViewController()))
                return play;
    }
    return nullptr;
}

// Where a card is tapped: on its cover.
QPoint onTheCover(QWidget *card)
{
    return QPoint(card->width() / 2, 40);
}

// The first card of the home grid whose cover a tap reaches (the floating coins button, which
// bobs, may lie over a card's lower half), once it is on the screen.
VideoCollectionCell *firstCard(kit::Window &window)
{
    VideoCollectionCell *first = nullptr;
    for (VideoCollectionCell *cell : window.findChildren<VideoCollectionCell *>()) {
        QWidget *under = window.childAt(cell->mapTo(&window, onTheCover(cell)));
        if (!cell->isVisible() || !under || (under != cell && !cell->isAncestorOf(under)))
            continue;
        const QPoint at = cell->mapTo(&window, QPoint());
        if (!first || std::pair(at.y(), at.x()) < std::pair(first->mapTo(&window, QPoint()).y(), first->mapTo(&window, QPoint()).x()))
            first = cell;
    }
    return first;
}

// From a tap on the card to the first video frame at the play screen's video view, in ms; -1
// when no frame came.
double tapToFrame(kit::Window &window, VideoCollectionCell *card)
{
    QElapsedTimer timer;
    timer.start();
    uitest::click(card, onTheCover(card));
    kit::media::PlayerLayerView *video = nullptr;
    if (!bench::waitUntil([&] {
            MyVideoPlayController *play = playScreen(window);
            VideoPlayerKit *kit = play ? play->videoPlayerViewController() : nullptr;
            // Looked at between events only once the kit's view exists: asking for it makes it.
            video = kit && kit->isViewLoaded() && kit->videoPlayerView()->videoScrubber()
                ? kit->videoPlayerView()->fixWidthHeightSubView() : nullptr;
            return video != nullptr;
        }, 20000))
        return -1;
    QEventLoop loop;
    QObject::connect(video, &kit::media::PlayerLayerView::frameArrived, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (video->framesSeen() == 0)
        loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    return video->framesSeen() > 0 ? ms : -1;
}

// One whole process, as a user's: the app launched against the site, the first cards looked at,
// the first card tapped (the first play of the process), back, and the same card tapped again.
// Prints "TAP <cold ms> <warm ms>".
int tapChild(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The run's services, as the app's main makes them.
    kit::Context context;
    QLoggingCategory::setFilterRules(u"*.debug=false"_s);
    kit::Settings::instance().pointHostsAt(QString::fromLocal8Bit(argv[2]));
    // On Wi-Fi, as a phone at home: without a network the play screen's toast would take the next tap.
    kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);

    LaunchedApp launch;
    kit::Window &window = launch.window();
    if (!bench::waitUntil([&] { return firstCard(window) != nullptr; }, 20000))
        return 3;
    QTest::qWait(kLookAtTheCardsMs);

    const double cold = tapToFrame(window, firstCard(window));
    MyVideoPlayController *play = playScreen(window);
    if (cold < 0 || !play)
        return 4;
    play->goBackNav(play->buttonleft());
    if (!bench::waitUntil([&] { return playScreen(window) == nullptr; }, 10000))
        return 5;
    QTest::qWait(kLookAtTheCardsMs);
    const double warm = tapToFrame(window, firstCard(window));
    if (warm < 0)
        return 6;
    std::printf("TAP %.3f %.3f\n", cold, warm);
    std::fflush(stdout);
    // The figures are taken: the process ends without tearing down.
    std::_Exit(0);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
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

    // A tap on a card of the home grid to the first frame of its video, as whole processes: each
    // run launches the app, taps the first card (cold: the first play of the process), goes back and
    // taps it again (warm), so cold and warm take turns. The runs share one data folder, as a
    // phone's launches do; one run that is not counted comes first. Prints each run, the medians
    // and the load average.
    void tapToFirstFrame()
    {
        test::TestSite site;
        QTemporaryDir home;
        const int asked = qEnvironmentVariableIntValue("KAVEL_BENCH_LAUNCHES");
        const int runs = asked > 0 ? asked : kDefaultRuns;
        std::printf("load average before: %s\n", loadAverage().constData());
        QList<double> cold, warm, ratios;
        for (int run = 0; run <= runs; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"KAVEL_HOME"_s, home.path());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {u"--tap-child"_s, site.baseUrl()});
            QVERIFY(child.waitForFinished(120000));
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            QVERIFY2(child.exitCode() == 0 && fields.size() == 3 && fields.first() == "TAP",
                     qPrintable(u"run %1 ended with %2"_s.arg(run).arg(child.exitCode())));
            if (run == 0)
                continue;
            cold << fields[1].toDouble();
            warm << fields[2].toDouble();
            ratios << cold.last() / warm.last();
            std::printf("run %2d: cold %7.2f ms, warm %7.2f ms, cold / warm %.2f\n", run, cold.last(), warm.last(), ratios.last());
        }
        std::printf("load average after: %s\n", loadAverage().constData());
        std::printf("TAP TO FIRST FRAME (%d runs): cold median %.2f ms, warm median %.2f ms, "
                    "cold / warm %.2f (median of the runs' ratios %.2f)\n",
                    runs, median(cold), median(warm), median(cold) / median(warm), median(ratios));
        std::fflush(stdout);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--tap-child") == 0)
        return tapChild(argc, argv);
    return bench::runBenchmark<MediaBenchmark>(argc, argv);
}
#include "bench_media.moc"
