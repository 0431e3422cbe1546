/*
 * Checks VideoPlayerView, AirplayActiveView and FullScreenViewController on their own, with no
 * kit: setting a player attaches the control bar once, frames come out at the 320x185 player size
 * and the 568x320 full-screen size, the external playback cover sizes its picture and text by
 * height, the full-screen strip moves during a turn according to orientation and controls, and the
 * controller reports its orientations. Each test builds its own views, and only the strip test
 * uses virtual time, to finish the turn's animation.
 */
#include "support/TestSupport.h"

#include "kit/media/ScriptedMedia.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "video/player/AirplayActiveView.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"
#include "video/player/VideoPlayerView.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class PlayerViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theControlBarComesWithThePlayer()
    {
        kit::media::ScriptedMediaBackend media;
        VideoPlayerView view(QRectF(0, 0, 320, 185));
        // Before a player is set the control bar is not in the view.
        QVERIFY(view.playerControlBar()->parentWidget() != &view);

        std::unique_ptr<kit::media::Player> player(kit::media::Player::playerWithPlayerItem(
            kit::media::PlayerItem::playerItemWithURL(QUrl(u"http://127.0.0.1/a.mp4"_s))));
        // Shown on purpose, so the check below proves setting a player hides it.
        view.airplayIsActiveView()->show();
        view.setPlayer(player.get());
        QCOMPARE(view.playerControlBar()->parentWidget(), &view);
        // The bar is added last, above the view's other children.
        QCOMPARE(view.children().last(), view.playerControlBar());
        QVERIFY(view.airplayIsActiveView()->isHidden());
        QCOMPARE(view.fixWidthHeightSubView()->player(), player.get());

        // Setting the same player again must leave exactly one bar among the children, which the
        // loop counts.
        view.setPlayer(player.get());
        int bars = 0;
        for (QObject *child : view.children())
            bars += child == view.playerControlBar();
        QCOMPARE(bars, 1);
    }

    void layoutAtThePlayScreensSize()
    {
        VideoPlayerView view(QRectF(0, 0, 320, 185));
        QCOMPARE(view.fixWidthHeightSubView()->frame(), QRectF(0, 0, 320, 185));
        // The 40-point bar sits at the bottom: 185 - 40 = 145.
        QCOMPARE(view.playerControlBar()->frame(), QRectF(0, 145, 320, 40));
        // Across 320 points: position label 0 to 56, scrubber 56 to 178, time left 181 to 240,
        // play/pause 239 to 279, full screen 280 to 320; the share button takes the same frame as
        // full screen.
        QCOMPARE(view.videoScrubber()->frame(), QRectF(56, 0, 122, 40));
        QCOMPARE(view.progressView()->frame().x(), 56.0);
        QCOMPARE(view.progressView()->frame().width(), 122.0);
        QCOMPARE(view.progressView()->frame().center().y(), 20.0);
        QCOMPARE(view.timeLeftLabel()->frame().x(), 181.0);
        QCOMPARE(view.timeLeftLabel()->frame().width(), 59.0);
        QCOMPARE(view.playPauseButton()->frame(), QRectF(239, 0, 40, 40));
        QCOMPARE(view.fullScreenButton()->frame(), QRectF(280, 0, 40, 40));
        QCOMPARE(view.shareButton()->frame(), QRectF(280, 0, 40, 40));
        // Centred: (320 - 37) / 2 = 141.5 and (185 - 37) / 2 = 74.
        QCOMPARE(view.activityIndicator()->frame(), QRectF(141.5, 74, 37, 37));
        // The volume view has no size but still shows its route button, not a slider.
        QCOMPARE(view.volumeView()->frame().size(), QSizeF(0, 0));
        QVERIFY(view.volumeView()->showsRouteButton());
        QVERIFY(!view.volumeView()->showsVolumeSlider());

        view.currentPositionLabel()->setText(u"00:00"_s);
        view.setTitle(QString());
        const double t = kit::textSize(u"00:00"_s, kit::font(u"DINRoundCompPro"_s, 14)).height();
        // The position label is 56 wide and as tall as its text, centred in the 40-point bar.
        QCOMPARE(view.currentPositionLabel()->frame(), QRectF(0, (40 - t) / 2, 56, t));
        // An empty title takes no height.
        QCOMPARE(view.titleLabel()->frame().height(), 0.0);
    }

    void fullScreenLayoutFollowsItsContainer()
    {
        VideoPlayerView view(QRectF(0, 0, 320, 185));
        view.show();
        view.setFullscreen(true);
        // Full screen adds flexible width and height so the view follows its container.
        QVERIFY(kit::autoresizingMask(&view) & kit::FlexibleWidth);
        QVERIFY(kit::autoresizingMask(&view) & kit::FlexibleHeight);
        view.setFrame(QRectF(0, 0, 568, 320));
        QCOMPARE(view.playerControlBar()->frame(), QRectF(0, 280, 568, 40));
        // All 248 extra points (568 - 320) go to the scrubber: 122 + 248 = 370, and play/pause
        // moves from 239 to 487.
        QCOMPARE(view.videoScrubber()->frame(), QRectF(56, 0, 370, 40));
        QCOMPARE(view.playPauseButton()->frame().x(), 487.0);
        QCOMPARE(view.airplayIsActiveView()->frame(), QRectF(0, 0, 568, 320));
        view.setFullscreen(false);
        // Leaving full screen clears the autoresizing mask.
        QCOMPARE(kit::autoresizingMask(&view), kit::Autoresizing(kit::AutoresizingNone));
    }

    void theExternalPlaybackCoverLeavesTwoTitleLinesInTheNormalLayout()
    {
        VideoPlayerView view(QRectF(0, 0, 320, 185));
        const double twoLines = kit::textHeight(u"M\nM"_s, kit::font(u"Forza-Medium"_s, 16), 320);
        // Keeps the check meaningful: two lines of the 16-point title must come out between 30 and
        // 50 points.
        QVERIFY(twoLines > 30 && twoLines < 50);
        // The cover fills the view except the height of two title lines at the bottom.
        QCOMPARE(view.airplayIsActiveView()->frame(), QRectF(0, 0, 320, 185 - twoLines));
    }

    void theCoverHalvesItsPictureBelow300Points()
    {
        AirplayActiveView tall(QRectF(0, 0, 568, 320));
        AirplayActiveView low(QRectF(0, 0, 320, 185));
        // The 320-high cover gets a 100x70 picture; the 185-high one, under 300, gets half, 50x35.
        QCOMPARE(tall.displayImageView()->frame().size(), QSizeF(100, 70));
        QCOMPARE(low.displayImageView()->frame().size(), QSizeF(50, 35));
        QCOMPARE(low.titleLabel()->text(), u"Airplay"_s);
        QCOMPARE(low.descriptionLabel()->text(), u"This video is playing elsewhere"_s);
        const double t = low.titleLabel()->frame().height();
        const double d = low.descriptionLabel()->frame().height();
        // g is the top of the stack: picture 35, title t and description d, centred in 185 points.
        const double g = 185 / 2.0 - (d + 35 + t) / 2;
        QCOMPARE(low.displayImageView()->frame().y(), g);
        QCOMPARE(low.titleLabel()->frame().y(), g + 35);
        // The description starts 8 points above the title's bottom.
        QCOMPARE(low.descriptionLabel()->frame().y(), g + 35 + t - 8);
        QCOMPARE(low.titleLabel()->frame().center().x(), 160.0);
    }

    // The landscape rows put the strip at the bottom, 282, or 40 points higher, 242, when the
    // 40-point controls show; the upside-down row expects the frame the view was made with, i.e.
    // it is not moved.
    void theStripMovesBeforeTheInterfaceTurns_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("controlsHidden");
        QTest::addColumn<QRectF>("strip");
        QTest::newRow("landscape, controls hidden") << int(Qt::LandscapeOrientation) << true << QRectF(0, 282, 568, 38);
        QTest::newRow("landscape, controls shown") << int(Qt::InvertedLandscapeOrientation) << false << QRectF(0, 242, 568, 38);
        QTest::newRow("portrait") << int(Qt::PortraitOrientation) << false << QRectF(0, 470, 340, 38);
        QTest::newRow("upside down") << int(Qt::InvertedPortraitOrientation) << false << QRectF(1, 2, 3, 4);
    }

    void theStripMovesBeforeTheInterfaceTurns()
    {
        QFETCH(int, orientation);
        QFETCH(bool, controlsHidden);
        QFETCH(QRectF, strip);
        test::VirtualTime time;
        // Its view is made at the landscape size it keeps; the turn starts from the upright screen.
        FullScreenViewController controller;
        QCOMPARE(controller.view()->frame(), QRectF(0, 0, 568, 320));
        // An odd starting frame, so a strip left in place is easy to recognise.
        auto *view = new kit::View(QRectF(1, 2, 3, 4), controller.view());
        controller.setSubViewForFullScreen(view);
        controller.setIsHideControls(controlsHidden);
        controller.willRotateToInterfaceOrientation(Qt::ScreenOrientation(orientation), 0.3);
        // Lets the 0.3 s turn's animation finish before the frame is read.
        time.advance(0.3);
        QCOMPARE(view->frame(), strip);
    }

    void orientations()
    {
        FullScreenViewController controller;
        // By default only the two landscape orientations; allowing portrait full screen adds both
        // portrait ones.
        QCOMPARE(controller.modalTransitionStyle(), kit::ModalTransitionStyle::CrossDissolve);
        QCOMPARE(controller.supportedInterfaceOrientations(),
                 Qt::ScreenOrientations(Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation));
        controller.setAllowPortraitFullscreen(true);
        QVERIFY(controller.supportedInterfaceOrientations() & Qt::PortraitOrientation);
        QVERIFY(controller.supportedInterfaceOrientations() & Qt::InvertedPortraitOrientation);
    }
};

KAVEL_TEST(PlayerViewsTest)
#include "tst_playerviews.moc"
