#include "PlayScreenFixture.h"

#include "kit/view/Animation.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerView.h"

#include <QCoreApplication>
#include <QDir>

using namespace playtest;

namespace {

// Saved beside the test binary, to be looked at.
void save(kit::Window &window, const QString &name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY(window.snapshot(path));
    qInfo().noquote() << "saved" << path;
}

} // namespace

// The play screen on the real backend and real time: a clip of the sample site decodes and plays
// with its subtitles, below the video and over it in full screen. Runs for a few seconds.
class VideoPlayMediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aClipPlaysWithItsSubtitles()
    {
        Stage stage(true);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.subtitlesLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(screen->videoPlayerViewController() && screen->videoPlayerViewController()->isPlaying(),
                                 5000);
        VideoPlayerKit *kit = screen->videoPlayerViewController();
        QTRY_VERIFY_WITH_TIMEOUT(kit->videoPlayerView()->fixWidthHeightSubView()->framesSeen() > 5, 5000);
        // The second line (2.5 to 4 s, its tags stripped) shows from the report at 3 s to the one
        // at 4 s; paused on it, so that a slow machine does not reach the end first.
        QTRY_COMPARE_WITH_TIMEOUT(screen->subTitleLabel()->text(), u"今天带来深渊远征第一章"_s, 6000);
        kit->playPauseHandler();
        screen->waitForSubtitleMatches();
        QTest::qWait(50);
        QVERIFY(!screen->subTitleView()->isHidden());
        QCOMPARE(screen->subTitleLabel()->text(), u"今天带来深渊远征第一章"_s);
        QCOMPARE(screen->userNameLabel()->text(), u"星火解说·小鱼"_s);
        kit->showControls();
        QTest::qWait(500);
        const QImage shown = stage.window.snapshotImage();
        const QPoint videoMiddle = screen->topView()->mapTo(&stage.window, QPoint(160, 60));
        QVERIFY2(shown.pixelColor(videoMiddle) != QColor(Qt::black), qPrintable(shown.pixelColor(videoMiddle).name()));
        save(stage.window, u"play-screen.png"_s);

        kit->launchFullScreen();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isPlayViewFullScreen(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!kit::Animation::isAnimating(kit->view()), 3000);
        QVERIFY(screen->fullScreenStrip()->stripView());
        QVERIFY(!screen->fullScreenStrip()->stripView()->isHidden());
        QCOMPARE(screen->fullScreenStrip()->label()->text(), screen->subTitleLabel()->text());
        QTest::qWait(500);
        QCOMPARE(stage.window.size(), QSize(568, 320));
        save(stage.window, u"play-screen-fullscreen.png"_s);

        kit->minimizeVideo();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isPlayViewFullScreen(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(kit->view()->parentWidget(), screen->topView(), 3000);
        QCOMPARE(stage.window.size(), QSize(320, 568));
        QCOMPARE(WatchHistory::entries().size(), 1);
    }
};

KAVEL_TEST(VideoPlayMediaTest)
#include "tst_videoplay_media.moc"
