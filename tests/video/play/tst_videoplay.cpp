/*
 * Drives the video play screen end to end against a sample site through the Stage fixture: opening
 * a card, filling the header from the detail reply, writing the watch history, playing through a
 * scripted player, showing subtitles in the strip and the full-screen strip, and closing after
 * failures. The tests read Stage::advance(s) as letting s seconds of timers and animations pass,
 * while drain and settle run pending work; the site records each request and can hold, fail or
 * script replies per path. The helpers at the top open 50001 on its first subtitle line, toggle
 * full screen and read the strip. The first two tests check static rules with no screen: which
 * detail reply is usable and how counts are written.
 */
#include "PlayScreenFixture.h"

#include "kit/core/Bundle.h"
#include "kit/core/NotificationCenter.h"
#include "kit/view/Animation.h"
#include "kit/view/TextMetrics.h"
#include "shell/UserNavViewController.h"
#include "video/play/PlayTableTab.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerView.h"

#include <QApplication>
#include <QRegularExpression>

using namespace playtest;

namespace {

const QString kTitle50001 = u"深渊远征全流程解说：第一章 冰封王座"_s;
const QString kFirstLine = u"大家好，我是小鱼"_s;
const QString kSecondLine = u"今天带来深渊远征第一章"_s;
// The angle brackets come as escaped references in the sample file and must survive tag stripping.
const QString kThirdLine = u"注意冰龙的<冰霜吐息>"_s;

// Lets the screens let go run their deletions.
void closeAll(Stage &stage)
{
    // Three rounds of advance(0) and deferred-delete delivery, so deletions scheduled by a
    // deletion in the round before also run; stage.screen must read null at the end.
    for (int i = 0; i < 3; ++i) {
        stage.advance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!stage.screen);
}

bool sameImage(const QPixmap &shown, const QString &bundleName)
{
    // A null pixmap never matches, so an unset image fails rather than matching by accident.
    return !shown.isNull() && shown.toImage() == kit::Bundle::mainBundle().image(bundleName).toImage();
}

// What the strip below the video shows: its text, or "hidden".
QString strip(MyVideoPlayController *screen)
{
    // A hidden strip reads "hidden" whatever its label still holds.
    return screen->subTitleView()->isHidden() ? u"hidden"_s : screen->subTitleLabel()->text();
}

QVariantMap detail(const QString &id, qint64 userType)
{
    // A minimal detail reply: the video address carries the id in its path, and infoFile is empty,
    // so no subtitle file is asked for.
    return {{u"id"_s, id},
            {u"title"_s, u"视频"_s + id},
            {u"nickname"_s, u"作者"_s},
            {u"saveTime"_s, 1405000000},
            {u"adwords"_s, u"说明"_s},
            {u"userType"_s, userType},
            {u"click"_s, 1},
            {u"flower"_s, 2},
            {u"fansCount"_s, 3},
            {u"gameid"_s, u"1"_s},
            {u"flv"_s, u"http://127.0.0.1:1/media/hc/%1.mp4"_s.arg(id)},
            {u"infoFile"_s, u""_s}};
}

// 50001 playing, its first line showing; null when its subtitles never came.
MyVideoPlayController *openOnItsFirstLine(Stage &stage)
{
    MyVideoPlayController *screen = stage.open(u"50001"_s);
    // Returns null instead of failing, because QVERIFY in a helper would only return from the
    // helper; the caller's QVERIFY(screen) ends the test.
    if (!stage.subtitlesLoaded())
        return nullptr;
    stage.videoPlays();
    // At time 1 the sample file's first line, 0.5 to 2 s, covers the play time.
    screen->updateCurrentPlayingTime(1);
    stage.drain();
    return screen;
}

// The full-screen button tapped, and the turn done.
VideoPlayerKit *toggleFullScreen(Stage &stage, MyVideoPlayController *screen)
{
    VideoPlayerKit *kit = screen->videoPlayerViewController();
    // advance(1) lets the turn and its transition finish before the caller checks frames.
    kit->fullScreenButtonHandler();
    stage.advance(1);
    return kit;
}

} // namespace

class VideoPlayScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pure rules.

    void usableDetail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("id");
        // A reply is usable when it, or the first element of an array, has a non-null id and an
        // flv; a numeric id reads "7" through kit::describe. Error objects, empty arrays,
        // non-object elements and bare strings give none.
        QTest::newRow("object") << QByteArray("{\"id\":\"7\",\"flv\":\"http://a/hc/7.mp4\"}") << u"7"_s;
        QTest::newRow("numeric id") << QByteArray("{\"id\":7,\"flv\":\"http://a/hc/7.mp4\"}") << u"7"_s;
        QTest::newRow("array, first element") << QByteArray("[{\"id\":\"8\",\"flv\":\"x\"},{\"id\":\"9\",\"flv\":\"y\"}]") << u"8"_s;
        QTest::newRow("error object") << QByteArray("{\"code\":1,\"msg\":\"视频不存在\"}") << u"none"_s;
        QTest::newRow("empty array") << QByteArray("[]") << u"none"_s;
        QTest::newRow("array of a number") << QByteArray("[3]") << u"none"_s;
        QTest::newRow("no flv") << QByteArray("{\"id\":\"7\"}") << u"none"_s;
        QTest::newRow("null id") << QByteArray("{\"id\":null,\"flv\":\"x\"}") << u"none"_s;
        QTest::newRow("a text") << QByteArray("\"7\"") << u"none"_s;
    }

    void usableDetail()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, id);
        const auto detail = MyVideoPlayController::usableDetail(kit::parseJson(reply).value_or(QVariant()));
        QCOMPARE(detail ? kit::describe(detail->value(u"id"_s)) : u"none"_s, id);
    }

    void countText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        // From 100000 up a count is written in 万 with one decimal: 123456 gives 12.3万 and 100003
        // gives 10.0万; below that, the plain number.
        QTest::newRow("below the limit") << u"人气"_s << qint64(99999) << u"人气:99999"_s;
        QTest::newRow("at the limit") << u"人气"_s << qint64(100000) << u"人气:10.0万"_s;
        QTest::newRow("above") << u"人气"_s << qint64(123456) << u"人气:12.3万"_s;
        QTest::newRow("flowers") << u"鲜花"_s << qint64(100003) << u"鲜花:10.0万"_s;
        QTest::newRow("zero fans") << u"粉丝"_s << qint64(0) << u"粉丝:0"_s;
    }

    void countText()
    {
        QFETCH(QString, name);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(MyVideoPlayController::countText(name, count), text);
    }

    // The screen with the sample site.

    // Readied ahead, while the user reads the first cards: the site is asked for nothing, nothing is
    // watched or left on the screen, and the first card opened afterwards fills as ever.
    void readyingTheFirstShowingAsksNothing()
    {
        Stage stage;
        // Baselines are taken before readying, so requests and windows the fixture made already do
        // not count.
        const int asked = stage.site.requestCount();
        const int windows = int(QApplication::topLevelWidgets().size());
        MyVideoPlayController::readyFirstShowing();
        stage.advance(2);
        QCOMPARE(stage.site.requestCount(), asked);
        QCOMPARE(historyIds(), QStringList());
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);

        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QCOMPARE(screen->userNameLabel()->text(), u"星火解说·小鱼"_s);
        QCOMPARE(screen->clickCountLabel()->text(), u"人气:12.8万"_s);
        QCOMPARE(historyIds(), QStringList{u"50001"_s});
    }

    void aCardOpensTheVideoAndPlaysIt()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(!screen->HUD()->isShown());
        QCOMPARE(stage.site.requestCount(Stage::detailPath(u"50001"_s)), 1);
        QCOMPARE(historyIds(), QStringList{u"50001"_s});

        QCOMPARE(screen->leftTitleLabel()->text(), kTitle50001);
        QVERIFY(!screen->leftTitleLabel()->isHidden());
        QCOMPARE(screen->userNameLabel()->text(), u"星火解说·小鱼"_s);
        QCOMPARE(screen->videoDescribe()->text(), u"(2天前)-新版本深渊第一章的打法思路，手把手带你过冰龙。"_s);
        QCOMPARE(screen->clickCountLabel()->text(), u"人气:12.8万"_s);
        QCOMPARE(screen->flowerCountLabel()->text(), u"鲜花:5623"_s);
        QCOMPARE(screen->fansCountLabel()->text(), u"粉丝:8820"_s);
        QCOMPARE(screen->videoLocalFlower(), 5623);
        QCOMPARE(screen->userLocalFans(), 8820);
        QVERIFY(!screen->userTypeImage()->isHidden());
        QVERIFY(sameImage(screen->userTypeImage()->image(), u"videoPlay_user_redVip.png"_s));
        // 72 is the name's x with the badge shown; without it the name sits at 58, 14 points left.
        QCOMPARE(screen->userNameLabel()->frame().x(), 72.0);

        VideoPlayerKit *kit = screen->videoPlayerViewController();
        QVERIFY(kit);
        QCOMPARE(kit->view()->parentWidget(), screen->topView());
        // In portrait the player fills the top view at 320 by 185.
        QCOMPARE(kit->view()->frame(), QRectF(0, 0, 320, 185));
        QVERIFY(kit->videoPlayerView()->shareButton()->isHidden());
        QVERIFY(kit->showStaticEndTime());
        QVERIFY(!kit->allowPortraitFullscreen());
        QCOMPARE(stage.itemCount(), 1);
        // Any of the three path segments is accepted; the failure message prints the whole URL.
        QVERIFY2(QRegularExpression(u"^/media/(hc|ws|cc)/50001\\.mp4$"_s).match(stage.item()->url().path()).hasMatch(),
                 qPrintable(stage.item()->url().toString()));
        QVERIFY(screen->isHUDhidden());
        stage.videoPlays();
        QVERIFY(kit->isPlaying());
        QCOMPARE(kit->videoPlayerView()->timeLeftLabel()->text(), u"00:06"_s);
    }

    // Each count label is as wide as its text and 6 points, and starts where the one before ends.
    void theCountsLineUp()
    {
        Stage stage;
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(10.0, 17.0));
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // Worked with a 10-point advance per character: "人气:12.8万" is 8 characters, 80 + 6 = 86
        // wide from x 58, so the next label starts at 144; "鲜花:5623" is 7 characters, 76 wide, so
        // the last starts at 220.
        QCOMPARE(screen->clickCountLabel()->frame(), QRectF(58, 32, 86, 18));   // 人气:12.8万
        QCOMPARE(screen->flowerCountLabel()->frame(), QRectF(144, 32, 76, 18)); // 鲜花:5623
        QCOMPARE(screen->fansCountLabel()->frame(), QRectF(220, 32, 76, 18));   // 粉丝:8820
    }

    // The list keeps its order; an entry of the same id, even a number against a text, moves to
    // the end; only the first such entry goes.
    void theHistoryGetsTheVideoOnceAtTheEnd()
    {
        Stage stage;
        WatchHistory::append({{u"id"_s, 50001}, {u"title"_s, u"旧的"_s}});
        WatchHistory::append({{u"id"_s, u"50003"_s}});
        // The cache holds the first entry with the number 50001, then 50003, then a copy with the
        // text "50001". Opening 50001 removes only the first match and appends the new entry,
        // giving 50003, the text copy, and the new 50001.
        kit::ObjectCache::shared().setObject(
            QVariantList{WatchHistory::entries().at(0), WatchHistory::entries().at(1), QVariantMap{{u"id"_s, u"50001"_s}}},
            u"VideoList"_s);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QCOMPARE(historyIds(), (QStringList{u"50003"_s, u"50001"_s, u"50001"_s}));
        // The appended entry carries the new detail's title, not the old one.
        QCOMPARE(kit::stringValue(kit::valueAt(WatchHistory::entries().last(), u"title"_s)), kTitle50001);

        // Coming back from another screen plays again but writes nothing.
        screen->toPushNav(screen->buttonMore());
        stage.advance(1);
        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();
        QCOMPARE(historyIds(), (QStringList{u"50003"_s, u"50001"_s, u"50001"_s}));
    }

    void aCorruptHistoryReadsAsEmpty()
    {
        Stage stage;
        // A cached value of the wrong type counts as an empty history and is replaced by a list
        // holding just the new entry.
        kit::ObjectCache::shared().setObject(u"not a list"_s, u"VideoList"_s);
        stage.open(u"50003"_s);
        QCOMPARE(historyIds(), QStringList{u"50003"_s});
    }

    void aFailedDetailClosesTheScreen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << u"500"_s << u"请求失败：服务器返回状态码 500"_s;
        QTest::newRow("error object") << u"error object"_s << u"视频不存在"_s;
        QTest::newRow("empty array") << u"empty array"_s << u"未能读取数据，因为它的格式不正确。"_s;
        QTest::newRow("timeout") << u"timeout"_s << u"请求超时"_s;
        QTest::newRow("offline") << u"offline"_s << u"网络连接异常"_s;
    }

    void aFailedDetailClosesTheScreen()
    {
        QFETCH(QString, failure);
        QFETCH(QString, toast);
        Stage stage;
        const QString path = Stage::detailPath(u"50001"_s);
        // Each row scripts one failure for the detail path; the last branch scripts nothing on the
        // site and turns reachability off instead.
        if (failure == u"500"_s)
            stage.site.failWith(path, 500);
        else if (failure == u"error object"_s)
            stage.site.respond(path, "{\"code\":1,\"msg\":\"视频不存在\"}");
        else if (failure == u"empty array"_s)
            stage.site.respond(path, "[]");
        else if (failure == u"timeout"_s)
            stage.site.hold(path);
        else
            kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);

        MyVideoPlayController *screen = stage.open(u"50001"_s, false);
        if (failure == u"timeout"_s) {
            QVERIFY(screen->HUD()->isShown());
            // Waiting until the request is out makes the 12 s timeout count from the sent request:
            // at 11.9 s the screen has not given up, at 12.0 it has.
            QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(path) == 1; }, 5000));
            stage.advance(11.9);
            QVERIFY(!screen->isWiFiNoGood());
            stage.advance(0.1);
        }
        stage.settle();
        // Every failure route ends the same way: the HUD hides and a centred 1 s toast names the
        // cause.
        QVERIFY(screen->isWiFiNoGood());
        QVERIFY(!screen->HUD()->isShown());
        kit::Toast *shown = lastToast(screen->view());
        QVERIFY(shown);
        QCOMPARE(shown->text(), toast);
        QCOMPARE(shown->duration(), 1.0);
        QCOMPARE(shown->position(), kit::Toast::Position::Center);

        // The screen is still presented at 0.99 s and gone once the rest of the second and one
        // dismissal transition have passed.
        stage.advance(0.99);
        QVERIFY(stage.presented());
        stage.advance(0.01 + kit::ViewController::kTransitionDuration);
        QVERIFY(!stage.presented());
        // A failed detail writes no history, creates no player item and sends no statistics.
        QVERIFY(WatchHistory::entries().isEmpty());
        QCOMPARE(stage.itemCount(), 0);
        QCOMPARE(stage.site.requestCount(Stage::statisticsPath()), 0);
        stage.site.releaseHeld();
    }

    // A screen closed with its request on the way: the request goes with it.
    void aClosedScreenDropsItsRequest()
    {
        Stage stage;
        const QString path = Stage::detailPath(u"50001"_s);
        stage.site.hold(path);
        MyVideoPlayController *screen = stage.open(u"50001"_s, false);
        QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(path) == 1; }, 5000));
        screen->goBackNav(screen->buttonleft());
        stage.advance(1);
        closeAll(stage);
        // The reply is released only after the screen is deleted; the 100 ms wait and drain let it
        // arrive, and neither an item nor a history entry may follow.
        stage.site.releaseHeld();
        QTest::qWait(100);
        stage.drain();
        QCOMPARE(stage.itemCount(), 0);
        QVERIFY(WatchHistory::entries().isEmpty());
    }

    // A screen gone while its steps are on their way: none of them runs.
    void aClosedScreenRunsNothingLate()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s, false);
        // The detail is applied, then the screen is dismissed at once, so the steps it scheduled
        // are still pending; none may create a player item after the deletion.
        QVERIFY(QTest::qWaitFor([&] { return screen->hasVideoInfo(); }, 5000));
        stage.root->dismissViewController(false);
        closeAll(stage);
        stage.drain();
        stage.advance(2);
        QCOMPARE(stage.itemCount(), 0);
    }

    // The close after a failure belongs to its screen: a screen shown in its place stays.
    void aClosedScreenIsNotClosedAgain()
    {
        Stage stage;
        // The failed detail schedules a close after its toast; the screen is dismissed first and
        // another controller presented, which must still be there 2 s later.
        stage.site.failWith(Stage::detailPath(u"50001"_s), 500);
        stage.open(u"50001"_s);
        stage.root->dismissViewController(false);
        closeAll(stage);
        stage.root->presentViewController(new kit::ViewController, false);
        stage.advance(2);
        QVERIFY(stage.presented());
    }

    void aStartDueWhileAwayStartsNothing()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50002"_s);
        QCOMPARE(stage.itemCount(), 1);
        // startPlayVideo queues a start; the login gate presented right after sets isQUIT, so
        // draining the queue creates no second item.
        screen->startPlayVideo();
        LoginGate::presentLogin(screen, {}, {});
        QVERIFY(screen->isQUIT());
        stage.drain();
        QCOMPARE(stage.itemCount(), 1);
    }

    void aVideoWithoutSubtitlesAsksForNone()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50002"_s); // an array reply, "infoFile" empty
        QCOMPARE(historyIds(), QStringList{u"50002"_s});
        // 99876 is below the 100000 limit, so it is written without 万.
        QCOMPARE(screen->clickCountLabel()->text(), u"人气:99876"_s);
        QVERIFY(sameImage(screen->userTypeImage()->image(), u"videoPlay_user_auth.png"_s));
        stage.advance(1);
        for (const test::SiteRequest &request : stage.site.requests())
            QVERIFY2(!request.path.startsWith(u"/subtitles/"_s), qPrintable(request.path));
        QVERIFY(!toastTexts(screen->view()).contains(u"加载字幕失败"_s));
        QCOMPARE(screen->xmlSubArray(), nullptr);
    }

    void aFailedSubtitleFileSaysSoAndTheVideoPlays()
    {
        Stage stage;
        // A 404 for the subtitle file gives a 2 s toast at the bottom, unlike the 1 s centred
        // toast of a failed detail, and the video still plays with the strip hidden.
        stage.site.failWith(Stage::subtitlePath(u"50001"_s), 404);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(QTest::qWaitFor([&] { return toastTexts(screen->view()).contains(u"加载字幕失败"_s); }, 5000));
        kit::Toast *failed = lastToast(screen->view());
        QCOMPARE(failed->duration(), 2.0);
        QCOMPARE(failed->position(), kit::Toast::Position::Bottom);
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());
        stage.advance(2);
        stage.drain();
        QCOMPARE(strip(screen), u"hidden"_s);
    }

    // The sample file: 0.5-2 s, 2.5-4 s (with tags), 4.5-5.5 s (with escaped references), 12-17 s.
    void theStripShowsTheLineOfThePlayTime_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("shown");
        // Both ends are included: 0.5 and 2.0 show the first line; 7.0 falls after the third, 4.5
        // to 5.5 s, and before the fourth at 12 s.
        QTest::newRow("before the first") << 0.2 << u"hidden"_s;
        QTest::newRow("first, at its start") << 0.5 << kFirstLine;
        QTest::newRow("first, at its end") << 2.0 << kFirstLine;
        QTest::newRow("gap") << 2.2 << u"hidden"_s;
        QTest::newRow("tags stripped") << 3.0 << kSecondLine;
        QTest::newRow("references decoded") << 5.0 << kThirdLine;
        QTest::newRow("after the third") << 7.0 << u"hidden"_s;
    }

    void theStripShowsTheLineOfThePlayTime()
    {
        QFETCH(double, time);
        QFETCH(QString, shown);
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.subtitlesLoaded());
        QCOMPARE(screen->xmlSubArray()->size(), 4);
        screen->updateCurrentPlayingTime(time);
        stage.drain();
        QCOMPARE(strip(screen), shown);
        // The full-screen strip follows the same line and holds an empty text where the strip is
        // hidden.
        QCOMPARE(screen->fullScreenStrip()->text(), shown == u"hidden"_s ? QString() : shown);
    }

    // Playing on the clock: a line a second, the strips above the control bar while it shows and
    // at the bottom of the video once it hides.
    void theSubtitlesFollowThePlayingVideo()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.subtitlesLoaded());
        stage.videoPlays();
        QStringList seen;
        // Seconds 1 and 2 fall in the first line, 3 and 4 in the second, 5 in the third.
        for (int second = 1; second <= 5; ++second) {
            stage.advance(1);
            stage.drain();
            seen << strip(screen);
            if (second == 1)
                QCOMPARE(screen->subTitleView()->frame(), QRectF(0, 120, 320, 30));
        }
        QCOMPARE(seen, (QStringList{kFirstLine, kFirstLine, kSecondLine, kSecondLine, kThirdLine}));
        QCOMPARE(screen->subTitleView()->frame(), QRectF(0, 155, 320, 30)); // the controls hid at 4 s
        QCOMPARE(screen->subTitleView()->parentWidget(), screen->topView());

        stage.advance(1.5); // the end
        stage.drain();
        QCOMPARE(strip(screen), u"hidden"_s);
    }

    void fullScreenAndBackKeepsPlaying()
    {
        Stage stage;
        MyVideoPlayController *screen = openOnItsFirstLine(stage);
        QVERIFY(screen);
        VideoPlayerKit *kit = toggleFullScreen(stage, screen);
        // The same kit instance moves into full screen; it is not replaced.
        QVERIFY(screen->isPlayViewFullScreen());
        QVERIFY(screen->isPlayingFullScreenBack());
        QCOMPARE(screen->videoPlayerViewController(), kit);

        // The strip over the full-screen video: the current line, at the bottom while the controls hide.
        QWidget *over = screen->fullScreenStrip()->stripView();
        QVERIFY(over);
        QCOMPARE(over->parentWidget(), kit->fullscreenViewController()->view());
        // In landscape, 568 by 320, the 38-point strip sits at y 282, its bottom at the window's
        // edge; with the controls shown it rises 40 points to 242.
        QCOMPARE(kit::frameOf(over), QRectF(0, 282, 568, 38));
        QVERIFY(!over->isHidden());
        QCOMPARE(screen->fullScreenStrip()->label()->text(), kFirstLine);
        kit->showControls();
        stage.advance(0.3);
        QCOMPARE(kit::frameOf(over), QRectF(0, 242, 568, 38));
        // The status bar shows with the controls and hides with them.
        QVERIFY(!stage.window.isStatusBarHidden());
        kit->hideControlsAnimated(true);
        stage.advance(0.3);
        QCOMPARE(kit::frameOf(over), QRectF(0, 282, 568, 38));
        QVERIFY(stage.window.isStatusBarHidden());
        // No line covers 2.3 s, so the full-screen strip hides.
        screen->updateCurrentPlayingTime(2.3);
        stage.drain();
        QVERIFY(over->isHidden());

        kit->fullScreenButtonHandler();
        stage.advance(1);
        QVERIFY(!screen->isPlayViewFullScreen());
        QVERIFY(!screen->isPlayingFullScreenBack());
        QCOMPARE(screen->videoPlayerViewController(), kit);
        // Back in portrait the player returns to the top view at its 320 by 185 frame, still
        // playing, with no second item made.
        QCOMPARE(kit->view()->parentWidget(), screen->topView());
        QCOMPARE(kit->view()->frame(), QRectF(0, 0, 320, 185));
        QVERIFY(kit->view()->isVisible());
        QVERIFY(!stage.window.isStatusBarHidden());
        stage.drain();
        QCOMPARE(stage.itemCount(), 1);
        QVERIFY(kit->isPlaying());
    }

    // Every entry into full screen puts the strip at the bottom of the landscape picture, at once.
    void theFullScreenStripSitsAtTheBottomOnEveryEntry()
    {
        Stage stage;
        MyVideoPlayController *screen = openOnItsFirstLine(stage);
        QVERIFY(screen);
        // Three rounds in a row, so a frame left over from an earlier entry or exit would show up
        // on a later round.
        for (const char *entry : {"first entry", "second entry", "third entry"}) {
            toggleFullScreen(stage, screen);
            QVERIFY2(screen->isPlayViewFullScreen(), entry);
            QCOMPARE(stage.window.size(), QSize(568, 320));
            QWidget *over = screen->fullScreenStrip()->stripView();
            QVERIFY2(over && !over->isHidden(), entry);
            QCOMPARE(kit::frameOf(over), QRectF(0, 282, 568, 38));
            toggleFullScreen(stage, screen);
            QVERIFY2(!screen->isPlayViewFullScreen(), entry);
        }
    }

    // The app ends (its window closed and destroyed) while a video is in full screen.
    void closingTheWindowInFullScreen()
    {
        // Guarded pointers outlive the Stage scope; once the stage is destroyed with its window
        // closed, the screen and the full-screen controller must both be deleted.
        QPointer<MyVideoPlayController> screen;
        QPointer<FullScreenViewController> fullScreen;
        {
            Stage stage;
            screen = stage.open(u"50001"_s);
            stage.videoPlays();
            fullScreen = toggleFullScreen(stage, screen)->fullscreenViewController();
            QVERIFY(fullScreen);
            QCOMPARE(stage.window.size(), QSize(568, 320));
            stage.window.close();
        }
        QVERIFY(screen.isNull());
        QVERIFY(fullScreen.isNull());
    }

    // The play screen deleted while its video is in full screen: the window turns back upright.
    void deletingTheScreenInFullScreen()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.videoPlays();
        const QPointer<FullScreenViewController> fullScreen = toggleFullScreen(stage, screen)->fullscreenViewController();
        QCOMPARE(stage.window.size(), QSize(568, 320));
        // The screen is deleted directly while landscape; a second later the full-screen
        // controller is gone, the window, its overlay and the root view are back to 320 by 568,
        // and no player view is left.
        delete screen;
        stage.advance(1);
        QVERIFY(!stage.screen);
        QVERIFY(fullScreen.isNull());
        QCOMPARE(stage.window.interfaceOrientation(), Qt::PortraitOrientation);
        QCOMPARE(stage.window.size(), QSize(320, 568));
        QCOMPARE(stage.window.overlayLayer()->geometry(), QRect(0, 0, 320, 568));
        QCOMPARE(stage.root->view()->frame(), QRectF(0, 0, 320, 568));
        QVERIFY(stage.window.findChildren<VideoPlayerView *>().isEmpty());
    }

    // The user went on to another screen before the detail came: back, the screen is filled once.
    void aDetailThatComesWhileCoveredFillsTheScreenOnReturn()
    {
        Stage stage;
        const QString path = Stage::detailPath(u"50001"_s);
        stage.site.hold(path);
        MyVideoPlayController *screen = stage.open(u"50001"_s, false);
        QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(path) == 1; }, 5000));
        screen->toPushNav(screen->buttonMore());
        stage.advance(1);
        // The reply arrives while the pushed screen covers this one: the detail is kept, but the
        // history entry and the player item wait for the return.
        stage.site.releaseHeld();
        stage.settle();
        QVERIFY(screen->hasVideoInfo());
        QVERIFY(WatchHistory::entries().isEmpty());
        QCOMPARE(stage.itemCount(), 0);

        // On return the waiting steps run once: history, header, subtitles, comments, related
        // list, one statistics request and one item.
        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();
        QCOMPARE(historyIds(), QStringList{u"50001"_s});
        QCOMPARE(screen->userNameLabel()->text(), u"星火解说·小鱼"_s);
        QCOMPARE(screen->flowerCountLabel()->text(), u"鲜花:5623"_s);
        QCOMPARE(screen->leftTitleLabel()->text(), kTitle50001);
        QVERIFY(stage.subtitlesLoaded());
        QVERIFY(QTest::qWaitFor([&] { return screen->comments()->commentArray().size() == 10; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !screen->moreRelatedArray().isEmpty(); }, 5000));
        QCOMPARE(stage.site.requestCount(Stage::statisticsPath()), 1);
        QCOMPARE(stage.itemCount(), 1);
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());

        // Once: covered and back again, it only plays again.
        screen->toPushNav(screen->buttonMore());
        stage.advance(1);
        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();
        QCOMPARE(historyIds(), QStringList{u"50001"_s});
        QCOMPARE(stage.site.requestCount(Stage::statisticsPath()), 1);
        QCOMPARE(stage.site.requestCount(Stage::subtitlePath(u"50001"_s)), 1);
        QCOMPARE(stage.itemCount(), 2);
    }

    // Leaving full screen puts the video back 0.33 s later, unless it has been stopped by then.
    void aStoppedVideoIsNotPutBack()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.videoPlays();
        VideoPlayerKit *kit = screen->videoPlayerViewController();
        kit->launchFullScreen();
        stage.advance(1);
        // minimizeVideo leaves full screen and schedules the put-back 0.33 s later.
        kit->minimizeVideo();
        stage.advance(0.1);
        QVERIFY(!screen->isPlayViewFullScreen());
        // Going back within that span drops the kit, so at 0.4 s the screen still exists but holds
        // no player view.
        screen->goBackNav(screen->buttonleft());
        QVERIFY(!screen->videoPlayerViewController());
        stage.advance(0.3); // past the put-back, before the screen has gone
        QVERIFY(stage.screen);
        QVERIFY(screen->view()->findChildren<VideoPlayerView *>().isEmpty());
        stage.advance(1);
        QVERIFY(!stage.presented());
    }

    void leavingForAnotherScreenRestartsOnReturn()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.videoPlays();
        // lastPlayer may be null; the pause check below is then skipped.
        kit::media::ScriptedPlayer *first = stage.scripted->lastPlayer();
        stage.advance(2);
        screen->toPushNav(screen->buttonMore());
        // Leaving sets isQUIT, records that the video was playing, drops the kit and hides the
        // title.
        QVERIFY(screen->isQUIT());
        QVERIFY(screen->isPlayingBeforeDisapear());
        QVERIFY(!screen->videoPlayerViewController());
        QVERIFY(!first || first->calls().contains(u"pause"_s));
        QVERIFY(screen->leftTitleLabel()->isHidden());
        stage.advance(1);
        QCOMPARE(screen->navigationController()->topViewController()->objectName(), u"HistoryViewController"_s);
        QVERIFY(!screen->hidesBottomBarWhenPushed());
        stage.drain();
        // Still one item while covered: nothing restarts behind the pushed screen.
        QCOMPARE(stage.itemCount(), 1);

        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();
        QVERIFY(!screen->isQUIT());
        QVERIFY(!screen->leftTitleLabel()->isHidden());
        // The return builds a second item, which starts at 00:00.
        QCOMPARE(stage.itemCount(), 2);
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());
        QCOMPARE(screen->videoPlayerViewController()->videoPlayerView()->currentPositionLabel()->text(), u"00:00 "_s);
    }

    void theStatisticsGoOncePerDetail()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(Stage::statisticsPath()) == 1; }, 5000));
        const test::SiteRequest sent = stage.site.requests(Stage::statisticsPath()).first();
        // Statistics go with get_stats=1 and the detail, as JSON, in metadata.
        QCOMPARE(sent.queryValue(u"get_stats"_s), u"1"_s);
        QVERIFY(sent.queryValue(u"metadata"_s).contains(u"\"id\":\"50001\""_s));

        screen->toPushNav(screen->buttonSearch());
        stage.advance(1);
        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();

        // A new detail on the same screen, as a related video brings.
        screen->setVideoID(u"50003"_s);
        // A new id loaded on the same screen sends one more statistics request; the 50 ms wait
        // checks that no third follows, and history gains 50003 after 50001.
        screen->loadRequest();
        QVERIFY(QTest::qWaitFor([&] { return stage.site.requestCount(Stage::statisticsPath()) == 2; }, 5000));
        QVERIFY(stage.site.requests(Stage::statisticsPath()).last().queryValue(u"metadata"_s).contains(u"\"id\":\"50003\""_s));
        stage.settle();
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(Stage::statisticsPath()), 2);
        QCOMPARE(historyIds(), (QStringList{u"50001"_s, u"50003"_s}));
    }

    // The badge moves the name 14 points once, and back.
    void theBadgeMovesTheName()
    {
        Stage stage;
        // Each step loads a new id with its userType and expects the name's x. From the pairs:
        // types 2 and 3 show the badge (72), 0 hides it (58), and 5 keeps the step before's state,
        // 58 after a 0 and 72 after a 3.
        const QList<std::pair<qint64, double>> steps{{2, 72}, {2, 72}, {0, 58}, {0, 58}, {5, 58}, {3, 72}, {5, 72}};
        MyVideoPlayController *screen = nullptr;
        int n = 0;
        for (const auto &[userType, x] : steps) {
            const QString id = QString::number(70000 + n++);
            stage.site.respond(Stage::detailPath(id), kit::toJson(detail(id, userType)));
            if (!screen) {
                screen = stage.open(id);
            } else {
                screen->setVideoID(id);
                screen->loadRequest();
                // A new detail has applied once the screen's own id matches, compared through
                // describe since ids may be numbers.
                QVERIFY(QTest::qWaitFor([&] { return kit::describe(screen->videoInfoDict().value(u"id"_s)) == id; }, 5000));
                stage.drain();
            }
            QCOMPARE(screen->userNameLabel()->frame().x(), x);
            QCOMPARE(screen->userTypeImage()->isHidden(), x == 58);
        }
        QVERIFY(sameImage(screen->userTypeImage()->image(), u"videoPlay_user_redVip.png"_s));
    }

    // Addresses the site gives that are not the web's are not used.
    void onlyWebAddressesAreUsed()
    {
        Stage stage;
        QVariantMap hostile = detail(u"70001"_s, 0);
        // flv, big and userPic carry file: and data: addresses; none is used: no item, no
        // thumbnail load, and the user button keeps the bundled default picture, while history
        // still gets the entry.
        hostile.insert(u"flv"_s, u"file:///dev/zero"_s);
        hostile.insert(u"big"_s, u"file:///etc/hostname"_s);
        hostile.insert(u"userPic"_s, u"data:image/png;base64,AAAA"_s);
        stage.site.respond(Stage::detailPath(u"70001"_s), kit::toJson(hostile));
        MyVideoPlayController *screen = stage.open(u"70001"_s);
        QCOMPARE(historyIds(), QStringList{u"70001"_s});
        QCOMPARE(stage.itemCount(), 0);
        QVERIFY(!screen->videoPlayerViewController());
        QVERIFY(screen->videoThumbImageView()->image().isNull());
        QVERIFY(!screen->videoThumbImageView()->isLoadingImage());
        QVERIFY(sameImage(screen->userBtn()->image(), u"ios-touxiang.png"_s));
    }

    // Huge texts without a place to break: the header and the history take them bounded.
    void hugeTextsOfADetailAreCut()
    {
        Stage stage;
        QVariantMap hostile = detail(u"70002"_s, 0);
        hostile.insert(u"title"_s, QString(2500000, u'T'));
        hostile.insert(u"adwords"_s, QString(1048576, u'A'));
        hostile.insert(u"saveTime"_s, 1404820800); // two days before
        stage.site.respond(Stage::detailPath(u"70002"_s), kit::toJson(hostile));
        MyVideoPlayController *screen = stage.open(u"70002"_s);
        // Worked: "(2天前)-" is 6 characters, so the adwords are cut to 4994 to make 5000, then "…".
        QCOMPARE(screen->videoDescribe()->text(), u"(2天前)-"_s + QString(4994, u'A') + u"…"_s);
        QCOMPARE(screen->leftTitleLabel()->text().size(), 2500000);
        QCOMPARE(historyIds(), QStringList{u"70002"_s});
        // The title label keeps all 2,500,000 characters, but the history entry's title is cut to
        // 2048 plus "…", and adwords is not stored.
        QCOMPARE(kit::stringValue(kit::valueAt(WatchHistory::entries().last(), u"title"_s)), QString(2048, u'T') + u"…"_s);
        QVERIFY(!kit::mapValue(WatchHistory::entries().last()).contains(u"adwords"_s));
    }

    void theTabsSwitch()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        kit::TableView *table = screen->rootTableView();
        QCOMPARE(table->headerViewForSection(0), screen->headerView());
        QCOMPARE(table->numberOfRowsInSection(0), int(screen->comments()->commentArray().size()));
        QVERIFY(screen->isCommentTableViewShow());
        QCOMPARE(&screen->rootTableViewArray(), &screen->comments()->commentArray());
        // The two tab buttons are found by their tags in the header view.
        auto *comments = qobject_cast<kit::Button *>(screen->headerView()->viewWithTag(1551));
        auto *related = qobject_cast<kit::Button *>(screen->headerView()->viewWithTag(1552));
        QCOMPARE(screen->selectBtn(), comments);
        QVERIFY(sameImage(screen->headerViewBg()->image(), u"video_playback_tag_1"_s));

        // Answering the third comment.
        QVERIFY(QTest::qWaitFor([&] { return screen->comments()->commentArray().size() > 2; }, 5000));
        kit::AttributedLabel thirdText;
        thirdText.setTag(2);
        // A link tap on a label tagged 2 starts a reply to row 2, the third comment; the send
        // button then reads 回复.
        screen->comments()->attributedLabelShouldFollowLink(&thirdText, QUrl());
        QCOMPARE(screen->comments()->currnetInputReplyRow(), 2);
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"回复"_s);
        screen->comments()->setPageComment(3);
        // Switching to related resets the reply row to -1, the comment page to 1 and the bar's
        // texts to 评论, and hides the reply view.
        related->fireTouchUpInside();
        QVERIFY(!screen->isCommentTableViewShow());
        QCOMPARE(screen->selectBtn(), related);
        QVERIFY(screen->commentBar()->replyCommentView()->isHidden());
        QVERIFY(sameImage(screen->headerViewBg()->image(), u"video_playback_tag_2"_s));
        QCOMPARE(&screen->rootTableViewArray(), &screen->moreRelatedArray());
        QCOMPARE(screen->comments()->currnetInputReplyRow(), -1);
        QCOMPARE(screen->comments()->pageComment(), 1);
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->placeholder(), u"评论"_s);
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"评论"_s);

        // The selected tab again: the bar resets, nothing switches.
        screen->comments()->setPageComment(2);
        // Tapping the tab already selected still resets the page to 1, but nothing switches.
        related->fireTouchUpInside();
        QCOMPARE(screen->comments()->pageComment(), 1);
        QVERIFY(!screen->isCommentTableViewShow());

        comments->fireTouchUpInside();
        QVERIFY(screen->isCommentTableViewShow());
        QVERIFY(!screen->commentBar()->replyCommentView()->isHidden());
        QVERIFY(sameImage(screen->headerViewBg()->image(), u"video_playback_tag_1"_s));
        QCOMPARE(&screen->rootTableViewArray(), &screen->comments()->commentArray());
        QVERIFY(screen->comments()->noCommentTitle()->isHidden());

        // The rows are the shown list's, whichever tab asks.
        screen->moreRelatedArray() = {QVariantMap{{u"id"_s, u"1"_s}}, QVariantMap{{u"id"_s, u"2"_s}}};
        related->fireTouchUpInside();
        QCOMPARE(table->numberOfRowsInSection(0), 2);
    }

    void theBarButtons()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QObject observer;
        int badgeClears = 0;
        kit::NotificationCenter::defaultCenter().addObserver(&observer, u"CLEAR_KXMALL_BADGE"_s,
                                                             [&](const kit::Notification &) { ++badgeClears; });
        // The coin button posts CLEAR_KXMALL_BADGE at once and asks for login;
        // JFQ_FourViewController is pushed only after the fake login succeeds.
        screen->toPushNav(screen->kavelCoinButton());
        QCOMPARE(badgeClears, 1);
        stage.advance(1);
        QVERIFY(FakeLogin::last);
        FakeLogin::last->succeed();
        stage.advance(1);
        QCOMPARE(screen->navigationController()->topViewController()->objectName(), u"JFQ_FourViewController"_s);
        screen->navigationController()->popViewController(false);
        stage.advance(0);

        screen->toPushNav(screen->buttonSearch());
        stage.advance(1);
        QCOMPARE(screen->navigationController()->topViewController()->objectName(), u"SearchViewController"_s);
        QVERIFY(!screen->hidesBottomBarWhenPushed());
        screen->navigationController()->popViewController(false);
        stage.advance(0);
        stage.drain();

        // Back drops the kit at once; the screen is gone after the transition.
        screen->goBackNav(screen->buttonleft());
        QVERIFY(!screen->videoPlayerViewController());
        stage.advance(1);
        QVERIFY(!stage.presented());
    }

    // A tap on the video area starts it again on Wi-Fi only, and never after a failed detail.
    void aTapOnTheVideoArea()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->stopPlaybackVideo();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        // On cellular a tap only warns, with a 3 s centred toast, and starts nothing.
        screen->videoPauseView()->fireTouchUpInside();
        stage.drain();
        QCOMPARE(stage.itemCount(), 1);
        QCOMPARE(toastTexts(screen->view()).last(), u"你刚离开了Wi-Fi，小心流量哦~"_s);
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 3.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);

        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        // On Wi-Fi the same tap makes a second item.
        screen->videoPauseView()->fireTouchUpInside();
        stage.drain();
        QCOMPARE(stage.itemCount(), 2);

        Stage failed;
        failed.site.failWith(Stage::detailPath(u"50001"_s), 500);
        MyVideoPlayController *broken = failed.open(u"50001"_s);
        // A second stage whose detail failed gets no item from a tap.
        broken->videoPauseView()->fireTouchUpInside();
        failed.drain();
        QCOMPARE(failed.itemCount(), 0);
    }

    void connectionNotes()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // Each change while the screen shows adds a toast: a warning for leaving Wi-Fi, then no
        // network, at the bottom.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        QCOMPARE(toastTexts(screen->view()).last(), u"你刚离开了Wi-Fi，小心流量哦~"_s);
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::None);
        QCOMPARE(toastTexts(screen->view()).last(), u"没有网络"_s);
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->position(), kit::Toast::Position::Bottom);

        // Once the screen has gone away, changes are no longer noted.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        // The pushed screen covers this one; a change afterwards adds no toast.
        screen->toPushNav(screen->buttonMore());
        const int notes = int(toastTexts(screen->view()).size());
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        QCOMPARE(toastTexts(screen->view()).size(), notes);
    }

    // The ready check starts over from the start, and only while the screen is shown.
    void theReadyCheck()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        VideoPlayerKit *kit = screen->videoPlayerViewController();
        // Ready with a 6 s length and the recorded calls cleared: within a second the player plays
        // after seeking to 0.
        stage.item()->becomeReady(kit::media::MediaTime::withSeconds(6));
        stage.scripted->lastPlayer()->clearCalls();
        stage.advance(1);
        QVERIFY(kit->isPlaying());
        QVERIFY(stage.scripted->lastPlayer()->calls().contains(u"seek 0.000"_s));

        LoginGate::presentLogin(screen, {}, {});
        stage.advance(1);
        // Once a login gate covers the screen, shouldPlayWhenVideoIsReady reads false.
        QCOMPARE(screen->shouldPlayWhenVideoIsReady(), std::optional<bool>(false));
    }

    // Around a login gate: paused before it, and after it playing the kit there is, if any.
    void aResumeAfterALoginGate()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.videoPlays();
        screen->loginGate()->pausePlaybackForLogin();
        QVERIFY(screen->loginGate()->isPlayingBefore());
        QVERIFY(!screen->videoPlayerViewController()->isPlaying());
        // The QPointer lets the callback skip the resume if the screen was deleted before the
        // login closed.
        QPointer<MyVideoPlayController> guarded(screen);
        LoginGate::presentLogin(
            screen, {},
            [guarded] {
                if (guarded)
                    guarded->loginGate()->resumePlaybackAfterLogin();
            });
        stage.advance(1);
        QVERIFY(!screen->videoPlayerViewController()); // the gate stopped playback
        FakeLogin::last->leave();
        stage.advance(1);
        // Resuming clears the recorded state; the kit it builds plays once the fixture starts it.
        QVERIFY(!screen->loginGate()->isPlayingBefore());
        stage.drain();
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());

        // Without a gate in between, the same kit plays on.
        screen->loginGate()->pausePlaybackForLogin();
        screen->loginGate()->resumePlaybackAfterLogin();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());
    }

    void theEndHidesTheStrips()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.subtitlesLoaded());
        stage.videoPlays();
        screen->updateCurrentPlayingTime(5);
        stage.drain();
        QCOMPARE(strip(screen), kThirdLine);
        stage.scripted->lastPlayer()->playToEnd();
        // The end hides the strip at once, without a drain.
        QCOMPARE(strip(screen), u"hidden"_s);
    }

    // A last line that runs past the end of the clip (50003: 4 to 7 s of 6 s) goes at the end and
    // stays away, whatever clock tick comes then, until the video plays again.
    void theLastLineGoesAtTheEnd_data()
    {
        QTest::addColumn<QList<double>>("after");
        QTest::addColumn<QString>("shown");
        // The last line runs 4 to 7 s in a clip of 6 s. After the end, no tick or a tick at 6
        // keeps the strip hidden; 0 then 1.5, playing again, shows the earlier line 五杀！; a move
        // back to 4.5 shows the last line again.
        QTest::newRow("the end") << QList<double>{} << u"hidden"_s;
        QTest::newRow("a tick at the end") << QList<double>{6} << u"hidden"_s;
        QTest::newRow("played again") << QList<double>{6, 0, 1.5} << u"五杀！"_s;
        QTest::newRow("scrubbed back") << QList<double>{4.5} << u"手还在抖……"_s;
    }

    void theLastLineGoesAtTheEnd()
    {
        QFETCH(QList<double>, after);
        QFETCH(QString, shown);
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50003"_s);
        QVERIFY(stage.subtitlesLoaded());
        stage.videoPlays();
        screen->updateCurrentPlayingTime(5);
        stage.drain();
        QCOMPARE(strip(screen), u"手还在抖……"_s);
        // 5.9 is the last tick before the end comes.
        screen->updateCurrentPlayingTime(5.9);
        stage.scripted->lastPlayer()->playToEnd();
        stage.drain();
        for (double time : after)
            screen->updateCurrentPlayingTime(time);
        stage.drain();
        QCOMPARE(strip(screen), shown);
    }

    void theTablesNeverBounceAtTheTop()
    {
        Stage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        kit::TableView *table = screen->rootTableView();
        table->setContentOffset(QPointF(0, 0));
        // At offset 0 scrollViewDidScroll turns bouncing off; at offset 10 it turns it on again.
        screen->scrollViewDidScroll(table);
        QVERIFY(!table->bounces());
        table->setContentOffset(QPointF(0, 10));
        screen->scrollViewDidScroll(table);
        QVERIFY(table->bounces());
    }
};

KAVEL_TEST(VideoPlayScreenTest)
#include "tst_videoplay.moc"
