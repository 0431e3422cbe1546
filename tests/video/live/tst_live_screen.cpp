/*
 * Checks the live-video screen on the World fixture. Each slot opens a live card by id, then
 * checks what the screen plays, what it writes to the watch history, which site paths it requests
 * and which toasts it shows. The stream starts as the screen opens, separately from the card's
 * detail request. Once the detail is answered, it adds the history entry and requests the first
 * comment page. Holding site paths and advancing time let a test order the detail's arrival
 * against playback, navigation and closing.
 */
#include "LiveFixture.h"

#include "kit/screens/NavigationController.h"
#include "video/player/VideoPlayerView.h"

using namespace livetest;

class LiveScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:

    // The stream starts as the screen loads, while the detail is still on its way; the detail then
    // goes into the history without a second start.
    void playsTheStreamBeforeTheDetailArrives()
    {
        World world;
        // Holding the detail path keeps its reply back until releaseHeld, so the test can see what
        // the screen does before any detail exists.
        world.site.hold(World::detailPath(u"60001"_s));
        LiveVideoViewController *live = world.open(u"60001"_s, false);
        // One scripted item already exists, and it points at the stream URL, so playback began
        // without waiting for the detail.
        QCOMPARE(world.scripted->items().size(), 1);
        QCOMPARE(world.scripted->lastItem()->url(), world.streamURL());
        QVERIFY(world.streamURL().path().endsWith(u"/live/stream.m3u8"_s));
        world.streamPlays();
        QVERIFY(live->videoPlayerViewController()->isPlaying());
        QCOMPARE(live->videoPlayerViewController()->videoPlayerView()->currentPositionLabel()->text(), u"LIVE"_s);
        QVERIFY(live->videoPlayerViewController()->videoPlayerView()->shareButton()->isHidden());
        // The history is still empty here because only the detail writes the entry.
        QVERIFY(historyIds().isEmpty());

        // The held request must first reach the site; otherwise releaseHeld would have nothing to
        // let go.
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(World::detailPath(u"60001"_s)) == 1; }, 5000));
        world.site.releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return live->hasVideoInfo(); }, 5000));
        // The short advance lets the work queued by the detail reply run. Afterwards the item
        // count is still one, which shows that the detail did not start the stream a second time.
        world.time.advance(0.1);
        QCOMPARE(historyIds(), QStringList{u"60001"_s});
        QCOMPARE(world.scripted->items().size(), 1);
        QCOMPARE(world.site.requestCount(World::commentPath(u"60001"_s, 1)), 1);
        QVERIFY(live->videoPlayerViewController()->isPlaying());
    }

    void twoRowsPlayTheSameStreamWithTheirOwnHistoryAndComments()
    {
        World world;
        LiveVideoViewController *first = world.open(u"60001"_s);
        const QUrl firstStream = world.scripted->lastItem()->url();
        // Closing the first screen and draining lets its teardown finish before the second card
        // opens on the same World.
        first->goBackNav(first->buttonleft());
        world.drain(1);
        world.open(u"60002"_s);
        QCOMPARE(world.scripted->items().size(), 2);
        // Both rows get the same stream URL. Only the history entries and the comment requests
        // carry each row's id.
        QCOMPARE(world.scripted->lastItem()->url(), firstStream);
        QCOMPARE(historyIds(), (QStringList{u"60001"_s, u"60002"_s}));
        QCOMPARE(world.site.requestCount(World::commentPath(u"60002"_s, 1)), 1);
    }

    void detailReplies_data()
    {
        // Each row gives the detail reply body, the history ids expected afterwards, and the
        // expected toast, which is empty when none should show.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a dictionary") << QByteArray("{\"id\":\"60001\",\"title\":\"t\"}") << QStringList{u"60001"_s}
                                      << QString();
        QTest::newRow("an array: its first element") << QByteArray("[{\"id\":\"60001\"},{\"id\":\"9\"}]")
                                                      << QStringList{u"60001"_s} << QString();
        // An empty array gives no detail, so nothing reaches the history and the no-info toast
        // shows.
        QTest::newRow("an empty array") << QByteArray("[]") << QStringList() << u"没有相关视频信息"_s;
    }

    void detailReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, history);
        QFETCH(QString, toast);
        World world;
        world.site.respond(World::detailPath(u"60001"_s), body);
        LiveVideoViewController *live = world.open(u"60001"_s);
        QCOMPARE(historyIds(), history);
        // Passes only when the row's toast is present exactly when the row names one.
        QCOMPARE(toastTexts(live->view()).contains(toast), !toast.isEmpty());
        QCOMPARE(live->hasVideoInfo(), !history.isEmpty());
        // The player exists in every row, so a missing or empty detail never stops the stream.
        QVERIFY(live->videoPlayerViewController());
    }

    // A detail that fails leaves the screen open and playing, writes nothing and makes the paused
    // cover inert.
    void aDetailTimeoutKeepsTheStreamPlaying()
    {
        World world;
        world.site.hold(World::detailPath(u"60001"_s));
        LiveVideoViewController *live = world.open(u"60001"_s, false);
        world.streamPlays();
        // Advancing 12.1 s of virtual time while the detail is still held makes the request time
        // out.
        world.time.advance(12.1);
        QVERIFY(live->isWiFiNoGood());
        kit::Toast *lastShown = lastToast(live->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->text(), u"请求超时"_s);
        QCOMPARE(lastShown->duration(), 1.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
        QVERIFY(live->videoPlayerViewController()->isPlaying());
        QVERIFY(historyIds().isEmpty());
        // The navigation controller is still presented, so the timeout left the screen open.
        QVERIFY(qobject_cast<kit::NavigationController *>(world.root->presentedViewController()));

        live->stopPlaybackVideo();
        live->videoPauseView()->fireTouchUpInside();
        world.drain(1);
        QVERIFY(!live->videoPlayerViewController());
    }

    void thePausedCoverPlaysOnlyOnWiFi_data()
    {
        // The reachability status travels as an int and is cast back to Reachability::Status in
        // the test body.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("plays");
        QTest::newRow("Wi-Fi") << int(kit::Reachability::Status::WiFi) << true;
        QTest::newRow("cellular") << int(kit::Reachability::Status::Cellular) << false;
    }

    void thePausedCoverPlaysOnlyOnWiFi()
    {
        QFETCH(int, status);
        QFETCH(bool, plays);
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        live->stopPlaybackVideo();
        // The status is set after stopping and before the tap, so the tap's own network check
        // decides whether playback resumes.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status(status));
        live->videoPauseView()->fireTouchUpInside();
        // Only the Wi-Fi row creates a second stream item, so only that row waits for it. Draining
        // then settles both rows alike.
        if (plays)
            QVERIFY(world.waitForStreams(2));
        world.drain(1);
        QCOMPARE(bool(live->videoPlayerViewController()), plays);
        // On cellular the tap adds no item, and the count stays at the one made on opening.
        QCOMPARE(world.scripted->items().size(), plays ? 2 : 1);
    }

    // Going to the history stops the stream; coming back starts it again.
    void leavingForAnotherScreenStopsTheStream()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        world.streamPlays();
        // Held in a QPointer because the player may be deleted when the screen stops. The later
        // check accepts either a deleted player or one that recorded a pause.
        QPointer<kit::media::ScriptedPlayer> player = world.scripted->lastPlayer();
        live->buttonMore()->fireTouchUpInside();
        world.time.advance(1);
        // The more button pushed the history scene on top, and leaving the screen dropped its
        // player controller.
        QVERIFY(test::isScene(live->navigationController()->topViewController(), scenes::HistoryViewController));
        QVERIFY(!live->videoPlayerViewController());
        QVERIFY(!player || player->calls().contains(u"pause"_s));

        live->navigationController()->popViewController(false);
        // Popping back to the live screen restarts playback with a second scripted item.
        QVERIFY(world.waitForStreams(2));
        QVERIFY(live->videoPlayerViewController());
        QCOMPARE(world.scripted->items().size(), 2);
        world.streamPlays();
        QVERIFY(live->videoPlayerViewController()->isPlaying());
    }

    // Closed before the detail came: the late detail still reaches the history, nothing plays again.
    void closingBeforeTheDetailStillWritesTheHistory()
    {
        World world;
        world.site.hold(World::detailPath(u"60002"_s));
        QPointer<LiveVideoViewController> live = world.open(u"60002"_s, false);
        // The left button closes the screen before the detail arrives. The QPointer then shows
        // that the screen has been deleted.
        live->goBackNav(live->buttonleft());
        world.time.advance(1);
        QVERIFY(!live);
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(World::detailPath(u"60002"_s)) == 1; }, 5000));
        world.site.releaseHeld();
        // After its release, the held detail still writes the entry even though its screen is
        // gone.
        QVERIFY(QTest::qWaitFor([] { return !historyIds().isEmpty(); }, 5000));
        QCOMPARE(historyIds(), QStringList{u"60002"_s});
        world.drain(2);
        // The count is still one, so the late detail started no new stream.
        QCOMPARE(world.scripted->items().size(), 1);
    }

    // A start that comes due while the screen is away starts nothing.
    void aStartDueWhileAwayStartsNothing()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // Stopping and then asking to start leaves a start pending. The search button takes the
        // screen away before that start runs, so draining finds no player and no second item.
        live->stopPlaybackVideo();
        live->startPlayVideo();
        live->buttonSearch()->fireTouchUpInside();
        world.drain(1);
        QVERIFY(!live->videoPlayerViewController());
        QCOMPARE(world.scripted->items().size(), 1);
    }

    void coinOpensTheHubBehindTheLogin()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // The coin button goes through the login gate. FakeLogin::last is the login scene it
        // presented, and succeeding lets the push through to the hub scene.
        live->toPushNav(live->kavelCoinButton());
        world.time.advance(1);
        QVERIFY(FakeLogin::last);
        FakeLogin::last->succeed();
        world.time.advance(1);
        QVERIFY(test::isScene(live->navigationController()->topViewController(), scenes::JFQ_FourViewController));
    }

    void openingOnCellularWarnsAtOnce()
    {
        World world;
        // Cellular is set before opening, so the warning must come from the open itself and not
        // from a later change of status.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        LiveVideoViewController *live = world.open(u"60001"_s);
        QVERIFY(toastTexts(live->view()).contains(u"你刚离开了Wi-Fi，小心流量哦~"_s));
    }
};

KAVEL_TEST(LiveScreenTest)
#include "tst_live_screen.moc"
