/*
 * Builds the window, screen and kit by hand on the real backend and real time, plays a clip served
 * by the local test site, and checks that frames decode, the clock runs, the 6 s duration and
 * 320x180 size are read, and the snapshot pixel is the picture's. It then goes full screen, scrubs
 * to 80 % and plays through the end, which emits "Video Complete" and leaves full screen on its
 * own. Snapshots are written beside the test binary.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerKit.h"
#include "video/player/VideoPlayerView.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records only the event names and the full-screen toggles, which is all this test compares.
class Screen : public kit::ViewController, public VideoPlayerDelegate {
public:
    QStringList events;
    QList<bool> toggles;
    void trackEvent(const QString &event, const QString &, const QString &) override { events << event; }
    void setFullScreenToggled(bool toggled) override { toggles << toggled; }
};

// Saved beside the test binary, to be looked at.
void save(kit::Window &window, const QString &name)
{
    // Resolved against the binary's folder, not the working directory.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY(window.snapshot(path));
    qInfo().noquote() << "saved" << path;
}

} // namespace

// The kit on the real backend: a clip from the sample site decodes, plays, goes full screen and
// plays to its end. Runs on real time, for a few seconds.
class PlayerDecodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aClipFromTheSitePlays()
    {
        test::TestSite site;
        kit::Window window(QSize(320, 568));
        auto *screen = new Screen;
        window.setRootViewController(screen);
        screen->view()->setBackgroundColor(Qt::white);
        window.makeKeyAndVisible();

        VideoPlayerKit *kit = VideoPlayerKit::videoPlayerWithContainingViewController(screen, nullptr, true);
        kit->setShowStaticEndTime(true);
        kit->setFrontViewController(screen);
        kit->setDelegate(screen);
        screen->view()->addSubview(kit->view());
        kit->view()->setFrame(QRectF(0, 64, 320, 185));
        // A black player background lets the pixel check below tell the decoded picture from an
        // empty view.
        kit->videoPlayerView()->setBackgroundColor(Qt::black);
        kit->playVideoWithTitle(QString(), QUrl(site.url(u"/media/hc/50001.mp4"_s)), QString(), QUrl(), false, false);

        VideoPlayerView *view = kit->videoPlayerView();
        // Real time: each wait polls up to 5000 ms for the decoder and the site.
        QTRY_VERIFY_WITH_TIMEOUT(kit->isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(view->fixWidthHeightSubView()->framesSeen() > 5, 5000);
        // The running clock's text ends in a space, so leaving "00:00 " means playback has passed
        // its first second.
        QTRY_VERIFY_WITH_TIMEOUT(view->currentPositionLabel()->text() != u"00:00 "_s, 5000);
        // Paused, so that a slow machine does not reach the end before the rest is looked at.
        kit->playPauseHandler();
        QVERIFY(!kit->isPlaying());
        QVERIFY(kit->videoPlayer()->currentTime().seconds() >= 1);
        // At least one second has played, and the 6 s clip has not ended: the position is between
        // 00:01 and 00:05.
        QVERIFY(QRegularExpression(u"^00:0[1-5] $"_s).match(view->currentPositionLabel()->text()).hasMatch());
        // With a static end time this label shows the whole 6 s duration.
        QCOMPARE(view->timeLeftLabel()->text(), u"00:06"_s);
        QCOMPARE(kit->videoNaturalSize(), QSizeF(320, 180));
        // More than a tenth of the clip, i.e. over 0.6 s of 6 s.
        QVERIFY(view->videoScrubber()->value() > 0.1);
        // The picture is the clip's, not the black of the view.
        const QImage shown = window.snapshotImage();
        // The middle of the player: x 160 of its 320 width, 60 points into the view that starts at
        // y 64.
        const QColor middle = shown.pixelColor(160, 64 + 60);
        QVERIFY2(middle != QColor(Qt::black), qPrintable(middle.name()));
        save(window, u"player.png"_s);

        kit->launchFullScreen();
        // The delegate hears true only once full screen is presented, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(screen->toggles, QList<bool>{true}, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!kit::Animation::isAnimating(kit->view()), 3000);
        kit->showControls();
        // Gives the shown controls time to be drawn before the snapshot.
        QTest::qWait(500);
        QCOMPARE(window.size(), QSize(568, 320));
        save(window, u"player-fullscreen.png"_s);

        // Near the end, and through it.
        kit::Slider *scrubber = view->videoScrubber();
        scrubber->sendActionsForControlEvents(kit::ControlEvent::TouchDown);
        // 0.8 of 6 s is 4.8 s; the clock drops the fraction, so it reads 00:04.
        scrubber->setValue(0.8);
        scrubber->sendActionsForControlEvents(kit::ControlEvent::ValueChanged);
        scrubber->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
        QCOMPARE(view->currentPositionLabel()->text(), u"00:04 "_s);
        // Resumes from the pause above, leaving about 1.2 s to the end.
        kit->playPauseHandler();
        QVERIFY(kit->isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(screen->events, (QStringList{u"Video Start"_s, u"Video Complete"_s}), 5000);
        // Reaching the end leaves full screen without a call from the test, and the window turns
        // back upright.
        QVERIFY(!kit->fullScreenModeToggled());
        QTRY_COMPARE_WITH_TIMEOUT(screen->toggles, (QList<bool>{true, false}), 3000);
        QCOMPARE(window.size(), QSize(320, 568));
        delete kit;
    }
};

KAVEL_TEST(PlayerDecodeTest)
#include "tst_playerdecode.moc"
