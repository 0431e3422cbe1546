/*
 * Tests the standalone player screen, MyPlayViewController, together with the playback history
 * stack and the navigation bar hidden flag. ReportStage presents the screen over a root view in a
 * 320×568 window, with scripted media and settings pointed at a local test site. Its report() taps
 * the button and returns the toast that answers. Report replies, the button's disabled state while
 * a reply is pending, report URL building, button placement and show-then-hide timing are checked.
 * Two tests play a clip, once on the real backend and once through the storyboard scene.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "common/KXCommon.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/media/ScriptedMedia.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/text/Label.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/play/MyPlayViewController.h"
#include "video/play/NavigationBarHiddenSetting.h"
#include "video/play/PlayScenes.h"
#include "video/play/PlaybackHistoryMemoryCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Report path on the sample site; path() fills %1 with the app's short version from KXCommon.
const QString kReportPath = u"/api/kavelApp_action-reportVideo_key-9b1e7c04a6d35f28e0c4b7a19d62f3e5_cid-50001_appver-i%1.html"_s;

// The report screen presented over a root screen, its report going to the sample site.
struct ReportStage {
    test::TestSite site;
    kit::media::ScriptedMediaBackend media;
    kit::Window window{QSize(320, 568)};
    kit::ViewController *root = new kit::ViewController;
    MyPlayViewController *screen = new MyPlayViewController;

    // An empty cid builds a screen with nothing to report, as withoutAnIdNothingIsSent uses.
    // qWait(0) lets queued events run so the screen is presented before a test acts on it.
    explicit ReportStage(const QString &cid = u"50001"_s)
    {
        site.pointSettingsHere();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        screen->setCid(cid);
        root->presentViewController(screen, false);
        QTest::qWait(0);
    }

    QString path() const { return kReportPath.arg(KXCommon::shortVersion()); }
    // Text of the toast on the screen's view, or an empty string when none shows, which report()
    // treats as not yet answered.
    QString toast() const
    {
        kit::Toast *toast = kit::Toast::current(screen->view());
        return toast ? toast->text() : QString();
    }
    // Taps the button and waits for the reply's toast.
    QString report()
    {
        screen->btn()->fireTouchUpInside();
        // Gives up after 5 seconds and returns a marker text, so the comparison shows that no
        // toast came.
        if (!QTest::qWaitFor([this] { return !toast().isEmpty(); }, 5000))
            return u"(no toast)"_s;
        return toast();
    }
};

} // namespace

class MyPlayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace destroys any earlier FreshStart before building the new one.
        m_fresh.emplace();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    void theHistoryStack()
    {
        auto &cache = PlaybackHistoryMemoryCache::playbackMemoryCache();
        // Both calls return the same shared object.
        QCOMPARE(&cache, &PlaybackHistoryMemoryCache::playbackMemoryCache());
        QVERIFY(cache.videoCacheArray().isEmpty());
        QVERIFY(!cache.isBackPlaying());
        // Pushes take any QVariant. pop returns the newest entry, and isBackPlaying is true after
        // a pop only while entries remain. returnPlaybackInfo gives back what the latest pop
        // returned, so it is nullopt after an empty pop. popAll empties the stack yet leaves
        // isBackPlaying true.
        cache.pushPlaybackInfo(u"A"_s);
        cache.pushPlaybackInfo(QVariantMap{{u"id"_s, 2}});
        QCOMPARE(cache.popPlaybackInfo(), std::optional<QVariant>(QVariantMap{{u"id"_s, 2}}));
        QVERIFY(cache.isBackPlaying());
        QCOMPARE(cache.popPlaybackInfo(), std::optional<QVariant>(u"A"_s));
        QVERIFY(!cache.isBackPlaying());
        QCOMPARE(cache.returnPlaybackInfo(), std::optional<QVariant>(u"A"_s));

        QCOMPARE(cache.popPlaybackInfo(), std::nullopt);
        QVERIFY(!cache.isBackPlaying());
        QCOMPARE(cache.returnPlaybackInfo(), std::nullopt);

        cache.pushPlaybackInfo(u"B"_s);
        cache.popAllPlaybackInfo();
        QVERIFY(cache.videoCacheArray().isEmpty());
        QVERIFY(cache.isBackPlaying());
    }

    void theBarHiddenFlag()
    {
        auto &setting = NavigationBarHiddenSetting::sharedHiddenSetting();
        QCOMPARE(&setting, &NavigationBarHiddenSetting::sharedHiddenSetting());
        QVERIFY(!setting.isBarHidden());
        setting.setBarHidden(true);
        QVERIFY(NavigationBarHiddenSetting::sharedHiddenSetting().isBarHidden());
        // The shared flag is put back to false so later tests see the default.
        setting.setBarHidden(false);
    }

    // buttonOrigin takes the view size, screen width and system version. At version 7, x stays 270
    // for both widths while y moves from 493 to 523. Below 7, both x and y change with the width.
    void buttonPlacement_data()
    {
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<double>("version");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("320, 7") << 320.0 << 7.0 << QPointF(270, 493);
        QTest::newRow("320, 6") << 320.0 << 6.1 << QPointF(250, 483);
        QTest::newRow("568, 7") << 568.0 << 7.0 << QPointF(270, 523);
        QTest::newRow("460, 6") << 460.0 << 6.0 << QPointF(175, 481);
        QTest::newRow("568, 6") << 568.0 << 6.0 << QPointF(135, 466);
    }

    void buttonPlacement()
    {
        QFETCH(double, screenWidth);
        QFETCH(double, version);
        QFETCH(QPointF, origin);
        QCOMPARE(MyPlayViewController::buttonOrigin(QSizeF(320, 568), screenWidth, version), origin);
    }

    void theButtonOverTheVideo()
    {
        ReportStage stage;
        kit::Button *button = stage.screen->btn();
        QCOMPARE(button->title(), u"举报"_s);
        QCOMPARE(button->titleColor(), QColor(Qt::black));
        // In the 320-wide window the button takes the version-7 origin (270, 493) and is 45 by 40.
        QCOMPARE(button->frame(), QRectF(270, 493, 45, 40));
        QVERIFY(!button->isHidden());
        QCOMPARE(MyPlayViewController::screenSize(), QSizeF(320, 568));
        // The black title reads on a light plate over the black picture.
        const QImage shown = stage.window.snapshotImage();
        // Three points inside the button's top edge the plate reads grey 204, while three points
        // above it the black video shows.
        QCOMPARE(shown.pixelColor(button->mapTo(&stage.window, QPoint(22, 3))), QColor(204, 204, 204));
        QCOMPARE(shown.pixelColor(button->mapTo(&stage.window, QPoint(22, -3))), QColor(Qt::black));
    }

    // Code 1, as a number or a string, means reported; -1, a missing code or a top-level array all
    // fail.
    void reportReplies_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the site's own answer
        QTest::addColumn<QString>("toast");
        QTest::newRow("reported") << QByteArray() << u"举报成功"_s;
        QTest::newRow("code as text") << QByteArray(R"({"code":"1"})") << u"举报成功"_s;
        QTest::newRow("code -1") << QByteArray(R"({"code":-1,"msg":"key error"})") << u"举报失败"_s;
        QTest::newRow("no code") << QByteArray(R"({"msg":"ok"})") << u"举报失败"_s;
        QTest::newRow("not an object") << QByteArray(R"([{"code":1}])") << u"举报失败"_s;
    }

    void reportReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        ReportStage stage;
        if (!reply.isEmpty())
            stage.site.respond(stage.path(), reply);
        QCOMPARE(stage.report(), toast);
        // Each tap sends one request and shows one toast, for 1 second, centred, with the button
        // enabled again afterwards.
        QCOMPARE(stage.site.requestCount(stage.path()), 1);
        QCOMPARE(kit::Toast::visibleToasts(stage.screen->view()).size(), 1);
        kit::Toast *lastShown = kit::Toast::current(stage.screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 1.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
        QVERIFY(stage.screen->btn()->isEnabled());
    }

    void theButtonWaitsForTheReply()
    {
        ReportStage stage;
        stage.site.hold(stage.path());
        stage.screen->btn()->fireTouchUpInside();
        QTRY_COMPARE_WITH_TIMEOUT(stage.site.requestCount(stage.path()), 1, 5000);
        // While the reply is held the button is disabled, so the second tap adds no request; the
        // count is still 1 after release.
        QVERIFY(!stage.screen->btn()->isEnabled());
        stage.screen->btn()->fireTouchUpInside();
        stage.site.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(stage.screen->btn()->isEnabled(), 5000);
        QCOMPARE(stage.toast(), u"举报成功"_s);
        QCOMPARE(stage.site.requestCount(stage.path()), 1);
    }

    void aFailedReportShowsTheBannerThenTheToast()
    {
        ReportStage stage;
        // A 500 shows exactly one banner and then the failure toast, and the button is enabled
        // again.
        stage.site.failWith(stage.path(), 500);
        QCOMPARE(stage.report(), u"举报失败"_s);
        QCOMPARE(kit::Banner::shownRecords().size(), 1);
        QVERIFY(stage.screen->btn()->isEnabled());
    }

    void withoutAnIdNothingIsSent()
    {
        // An empty cid fails at once, without any request reaching the site.
        ReportStage stage{QString()};
        QCOMPARE(stage.report(), u"举报失败"_s);
        QCOMPARE(stage.site.requestCount(), 0);
    }

    // reportURL joins the host with a path holding the key, cid and version. The cid is
    // percent-encoded, so "1/../x?y" becomes "1%2F..%2Fx%3Fy" and stays inside its segment. An
    // empty cid gives an empty URL.
    void anIdCannotReshapeThePath()
    {
        VideoApiConfig config;
        config.mainHost = u"http://127.0.0.1:8421"_s;
        config.apiKey = u"k"_s;
        config.version = u"2.3"_s;
        QCOMPARE(MyPlayViewController::reportURL(config, u"50001"_s),
                 u"http://127.0.0.1:8421/api/kavelApp_action-reportVideo_key-k_cid-50001_appver-i2.3.html"_s);
        QCOMPARE(MyPlayViewController::reportURL(config, u"1/../x?y"_s),
                 u"http://127.0.0.1:8421/api/kavelApp_action-reportVideo_key-k_cid-1%2F..%2Fx%3Fy_appver-i2.3.html"_s);
        QCOMPARE(MyPlayViewController::reportURL(config, QString()), QString());
    }

    // With virtual time, a state change posted with the player shows the button, and another post
    // with a null sender follows a second later. The button is still shown 2.99 seconds after the
    // first post and hidden at 3.01.
    void twoStateChangesShowTheButtonThenHideIt()
    {
        test::VirtualTime time;
        kit::media::ScriptedMediaBackend media;
        MyPlayViewController screen;
        screen.view();
        kit::Button *button = screen.btn();
        button->setHidden(true);
        const QString name = QString::fromLatin1(kit::media::MoviePlayerController::kPlaybackStateDidChangeNotification);
        kit::NotificationCenter::defaultCenter().post(name, &media);
        QVERIFY(!button->isHidden());
        time.advance(1);
        kit::NotificationCenter::defaultCenter().post(name, nullptr);
        time.advance(1.99);
        QVERIFY(!button->isHidden());
        time.advance(0.02);
        QVERIFY(button->isHidden());
    }

    // No scripted backend here, so the test site's clip is played for real. Once playing, with the
    // elapsed label past 0:00, the player is paused. More than 5 frames must have reached the
    // view, and the remaining label must count down from under a minute. A snapshot is saved next
    // to the binary.
    void aClipPlaysOnTheRealBackend()
    {
        test::TestSite site;
        kit::Window window(QSize(320, 568));
        auto *root = new kit::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        auto *screen = new MyPlayViewController;
        screen->setContentURL(QUrl(site.url(u"/media/ws/50002.mp4"_s)));
        screen->setCid(u"50002"_s);
        root->presentViewController(screen, false);
        QTRY_COMPARE_WITH_TIMEOUT(screen->moviePlayer()->playbackState(),
                                  kit::media::MoviePlayerController::PlaybackState::Playing, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->elapsedLabel()->text() != u"0:00"_s, 5000);
        screen->moviePlayer()->pause();
        QVERIFY(screen->videoView()->framesSeen() > 5);
        QCOMPARE(screen->remainingLabel()->text().left(3), u"-0:"_s);
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"myplay.png"_s);
        QVERIFY(window.snapshot(path));
        qInfo().noquote() << "saved" << path;
    }

    void openersHandTheAddressThroughTheScene()
    {
        test::VirtualTime time;
        kit::media::ScriptedMediaBackend media;
        registerPlayScenes();
        // The scene receives contentURL and cid through the scene arguments; the scripted
        // backend's lastItem shows which address was loaded.
        std::unique_ptr<kit::ViewController> screen(kit::Storyboard::main().instantiateViewController(
            scenes::MyPlayViewController,
            {.contentURL = QUrl(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s), .cid = u"50001"_s}));
        auto *player = qobject_cast<MyPlayViewController *>(screen.get());
        QVERIFY(player);
        QCOMPARE(player->cid(), u"50001"_s);
        QCOMPARE(media.lastItem()->url(), QUrl(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s));
        // A later address replaces the first.
        player->setContentURL(QUrl(u"http://127.0.0.1:8421/media/ws/50002.mp4"_s));
        QCOMPARE(media.lastItem()->url(), QUrl(u"http://127.0.0.1:8421/media/ws/50002.mp4"_s));

        // It plays as it appears, and Done ends it.
        kit::Window window(QSize(320, 568));
        auto *root = new kit::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        time.advance(0);
        QObject observer;
        QList<int> reasons;
        // Collects the finish reason of each finish notification this player posts.
        kit::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(kit::media::MoviePlayerController::kPlaybackDidFinishNotification),
            player->moviePlayer(), [&](const kit::Notification &note) {
                reasons << note.userInfo.value(QString::fromLatin1(kit::media::MoviePlayerController::kFinishReasonKey)).toInt();
            });
        // Presented with animation; the unique_ptr gives up the screen so it is not deleted at
        // scope end.
        root->presentViewController(screen.release(), true);
        time.advance(1);
        // The item becomes ready with a 6-second length, so 2 seconds in, elapsed reads 0:02 and
        // remaining reads -0:04.
        media.lastItem()->becomeReady(kit::media::MediaTime::withSeconds(6));
        QCOMPARE(player->moviePlayer()->playbackState(), kit::media::MoviePlayerController::PlaybackState::Playing);
        time.advance(2);
        QCOMPARE(player->elapsedLabel()->text(), u"0:02"_s);
        QCOMPARE(player->remainingLabel()->text(), u"-0:04"_s);
        player->doneButton()->fireTouchUpInside();
        // Done posts one finish notification with the user-exited reason, and a second later the
        // screen is dismissed.
        QCOMPARE(reasons, QList<int>{int(kit::media::MoviePlayerController::FinishReason::UserExited)});
        time.advance(1);
        QVERIFY(!root->presentedViewController());
    }

private:
    // Rebuilt in init and reset in cleanup, so each test starts fresh.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(MyPlayTest)
#include "tst_myplay.moc"
