/*
 * Drives the video play screen's social actions end to end through CommentsStage. The stage signs
 * a user in, opens a video by id, answers for the site with canned or failing replies, and
 * advances virtual time so timed UI can be checked. Flower sending is covered through the picker,
 * across the site's reply codes, on network failure and behind the login screen. Following the
 * uploader, reporting, the uploader's card page and the related-videos tab come after that. Each
 * test builds its own stage, and banners and toasts are checked by their text, type, duration and
 * position.
 */
#include "CommentsFixture.h"

#include "kit/lists/LoadMoreControl.h"
#include "video/play/SendFlowerAlertViewController.h"

using namespace playtest;

namespace {

// Parses the request's metadata query value as JSON and turns it into a map. A missing or
// unparsable value falls back to an empty QVariant before the map conversion.
QVariantMap flowerMetadata(const test::SiteRequest &request)
{
    return kit::mapValue(kit::parseJson(request.queryValue(u"metadata"_s).toUtf8()).value_or(QVariant()));
}

// Returns the newest banner recorded so far, or a default Record when none has shown. That way the
// type and duration checks fail on a mismatch instead of reading past an empty list.
kit::Banner::Record lastBanner()
{
    const QList<kit::Banner::Record> records = kit::Banner::shownRecords();
    return records.isEmpty() ? kit::Banner::Record{} : records.last();
}

} // namespace

// Qt Test runs these slots in declaration order, and each _data slot feeds its rows to the slot of
// the same name without the suffix.
class SocialScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Through the picker: the site takes the flowers, the video shows them, the user has fewer.
    void flowersThroughThePicker()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // The video starts at 5623 flowers, and the signed-in user holds 25, the count the error
        // rows of flowerReplies_data expect to stay unchanged.
        QCOMPARE(screen->flowerCountLabel()->text(), u"鲜花:5623"_s);
        screen->sendFlowerButton()->fireTouchUpInside();
        SendFlowerAlertViewController *picker = screen->alertViewController();
        QVERIFY(picker);
        // The picker is put on the navigation controller's view and fills its bounds, so it covers
        // the whole screen, bar included.
        QCOMPARE(picker->view()->parentWidget(), screen->navigationController()->view());
        QCOMPARE(picker->view()->frame(), QRectF(screen->navigationController()->view()->bounds()));
        // The buttons are read only after the slide-in has run its full duration in virtual time.
        stage.advance(SendFlowerAlertViewController::kSlideDuration);
        QCOMPARE(picker->flowerButton(2)->title(), u"10"_s); // 25 flowers: 5, 10, 15, 20
        picker->flowerButton(2)->fireTouchUpInside();
        picker->confirmButton()->fireTouchUpInside();
        QVERIFY(stage.bannered(u"  赠送鲜花成功"_s));
        QCOMPARE(lastBanner().type, kit::Banner::Type::Success);
        QCOMPARE(lastBanner().duration, 1.5);
        // Only the first flower request is inspected; its metadata carries the chosen amount under
        // num.
        QCOMPARE(flowerMetadata(stage.site.requests(kFlowerPath).first()).value(u"num"_s).toInt(), 10);
        // advance(0) lets the queued reply handling run before the label is read: 5623 + 10 =
        // 5633.
        stage.advance(0);
        QCOMPARE(screen->flowerCountLabel()->text(), u"鲜花:5633"_s);
        QCOMPARE(screen->videoLocalFlower(), 5633);
        // The user's own count changes asynchronously, hence the wait: 25 − 10 = 15, stored as a
        // string.
        QVERIFY(QTest::qWaitFor([] { return UserInfo::sharedInfo().flower() == u"15"_s; }, 5000));
        // Exactly one analytics event is logged for the send, and it carries only the signed-in
        // user's bid.
        const QList<kit::ServiceCall> events = stage.analytics(u"user_send_flower"_s);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().args.value(u"attributes"_s).toMap(), (QVariantMap{{u"bid"_s, u"10086"_s}}));

        // The same picker again, with the new count.
        stage.advance(1);
        screen->sendFlowerButton()->fireTouchUpInside();
        // A second tap reuses the same picker object, and its label now shows the 15 that are
        // left.
        QCOMPARE(screen->alertViewController(), picker);
        QCOMPARE(picker->flowerCountLabel()->attributedText().text(), u"你拥有 15 朵鲜花"_s);
    }

    // Each row gives the video, the site's reply, the expected banner type and title, the video's
    // label afterwards and the user's stored count. code, isTfans and useNum are read as numbers
    // or strings alike. With isTfans 1, a useNum of 5 adds 10 (5633) rather than 5 (5628). The
    // listed error codes get fixed words, another code shows its msg, and a reply with no code
    // fails even when it has data.
    void flowerReplies_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("flowersLeft");
        // Banner types travel through the table as ints because the column is declared int, and
        // they are cast back when compared.
        const int success = int(kit::Banner::Type::Success);
        const int error = int(kit::Banner::Type::Error);
        QTest::newRow("sent") << u"50001"_s << QByteArray(R"({"code":0,"isTfans":0,"data":{"useNum":5}})") << success
                              << u"  赠送鲜花成功"_s << u"鲜花:5628"_s << u"20"_s;
        QTest::newRow("sent by a fan") << u"50001"_s << QByteArray(R"({"code":0,"isTfans":1,"data":{"useNum":5}})")
                                       << success << u"  赠送鲜花成功"_s << u"鲜花:5633"_s << u"20"_s;
        QTest::newRow("sent by a fan, game 853")
            << u"50002"_s << QByteArray(R"({"code":0,"isTfans":"1","data":{"useNum":"5"}})") << success
            << u"  赠送鲜花成功"_s << u"鲜花:251"_s << u"20"_s;
        QTest::newRow("7500") << u"50001"_s << QByteArray(R"({"code":7500,"msg":"x"})") << error
                              << u"  你的鲜花数不足了哦"_s << u"鲜花:5623"_s << u"25"_s;
        QTest::newRow("7501") << u"50001"_s << QByteArray(R"({"code":7501})") << error << u"你的鲜花道具已经过期了哦"_s
                              << u"鲜花:5623"_s << u"25"_s;
        QTest::newRow("7505") << u"50001"_s << QByteArray(R"({"code":"7505"})") << error << u"  你还没有鲜花道具呢"_s
                              << u"鲜花:5623"_s << u"25"_s;
        QTest::newRow("7506") << u"50001"_s << QByteArray(R"({"code":7506})") << error << u"不能给自己的作品送鲜花哦"_s
                              << u"鲜花:5623"_s << u"25"_s;
        QTest::newRow("another code: its words") << u"50001"_s << QByteArray(R"({"code":9001,"msg":"签名错误"})")
                                                 << error << u"签名错误"_s << u"鲜花:5623"_s << u"25"_s;
        QTest::newRow("no code, no words") << u"50001"_s << QByteArray(R"({"data":{"useNum":5}})") << error
                                           << u"赠送鲜花失败"_s << u"鲜花:5623"_s << u"25"_s;
    }

    // Calls requestForSendFlower directly, skipping the picker, so every row sends 5 flowers.
    void flowerReplies()
    {
        QFETCH(QString, video);
        QFETCH(QByteArray, reply);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(QString, flowersLeft);
        CommentsStage stage;
        stage.signIn();
        // The reply is registered before the screen opens, so the flower request gets it.
        stage.site.respond(kFlowerPath, reply);
        MyVideoPlayController *screen = stage.open(video);
        screen->requestForSendFlower(5);
        QVERIFY(stage.bannered(title));
        QCOMPARE(int(lastBanner().type), type);
        QCOMPARE(lastBanner().duration, 1.5);
        // Pending updates are flushed before the label is read; on the error rows it stays at
        // 5623.
        stage.advance(0);
        QCOMPARE(screen->flowerCountLabel()->text(), count);
        // The site said nothing of the user's count: it drops here by what was sent.
        QCOMPARE(UserInfo::sharedInfo().flower(), flowersLeft);
    }

    // Starting from 99998, a successful send of 5 gives 100003, which the label shows in units of
    // ten thousand with one decimal: 10.0.
    void aCountFrom100000IsShownInTenThousands()
    {
        CommentsStage stage;
        stage.signIn();
        stage.site.respond(kFlowerPath, R"({"code":0,"isTfans":0,"data":{"useNum":5}})");
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->setVideoLocalFlower(99998);
        screen->requestForSendFlower(5);
        QVERIFY(stage.bannered(u"  赠送鲜花成功"_s));
        stage.advance(0);
        QCOMPARE(screen->flowerCountLabel()->text(), u"鲜花:10.0万"_s);
    }

    // A lost connection tells so and the video plays on.
    void aFailedFlowerSendKeepsTheVideo()
    {
        CommentsStage stage;
        stage.signIn();
        // The flower path answers with HTTP 503, which becomes an error banner quoting the status
        // code.
        stage.site.failWith(kFlowerPath, 503);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->requestForSendFlower(1);
        QVERIFY(stage.bannered(u"请求失败：服务器返回状态码 503"_s));
        QCOMPARE(lastBanner().type, kit::Banner::Type::Error);
        // Three virtual seconds later the screen is still presented, the stage still holds it, and
        // the user's 25 flowers are untouched.
        stage.advance(3);
        QVERIFY(stage.presented());
        QVERIFY(stage.screen);
        QCOMPARE(UserInfo::sharedInfo().flower(), u"25"_s);
    }

    // With a count of "0", the tap shows a warning banner for 2 seconds, longer than the 1.5 of
    // the send banners, and no picker is built.
    void noFlowersNoPicker()
    {
        CommentsStage stage;
        stage.signIn();
        stage.setFlowers(u"0"_s);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->sendFlowerButton()->fireTouchUpInside();
        QVERIFY(stage.bannered(u"  你可用的鲜花为0哦"_s));
        QCOMPARE(lastBanner().type, kit::Banner::Type::Warning);
        QCOMPARE(lastBanner().duration, 2.0);
        QVERIFY(!screen->alertViewController());
    }

    // Without a flower count the picker opens all the same.
    void aMissingCountStillOpensThePicker()
    {
        CommentsStage stage;
        // A null count is not handled like "0": the picker still opens, and confirming without
        // choosing sends 1.
        stage.signInWithoutAFlowerCount();
        QVERIFY(UserInfo::sharedInfo().flower().isNull());
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->sendFlowerButton()->fireTouchUpInside();
        QVERIFY(screen->alertViewController());
        stage.advance(SendFlowerAlertViewController::kSlideDuration);
        QCOMPARE(screen->alertViewController()->flowerButton(1)->title(), u"1"_s);
        screen->alertViewController()->confirmButton()->fireTouchUpInside();
        QVERIFY(stage.bannered(u"  赠送鲜花成功"_s));
        QCOMPARE(flowerMetadata(stage.site.requests(kFlowerPath).first()).value(u"num"_s).toInt(), 1);
    }

    void theSiteKnowsExpiredFlowers()
    {
        CommentsStage stage;
        // No reply is canned here; the test site itself answers this account with the
        // expired-props words.
        stage.signIn(u"laowang@kavel.test"_s);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->requestForSendFlower(1);
        QVERIFY(stage.bannered(u"你的鲜花道具已经过期了哦"_s));
    }

    // Signed out: the phone's login screen, the bar flag set, playback paused and back after it.
    void flowersBehindTheLogin()
    {
        CommentsStage stage;
        stage.signIn();
        // The user is signed in first and then marked logged out, so the tap goes through the
        // login gate.
        UserInfo::sharedInfo().setDidLogin(false);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.videoPlays();
        screen->sendFlowerButton()->fireTouchUpInside();
        stage.advance(1);
        QVERIFY(FakeLogin::last);
        // While the login screen shows, the shared bar flag is set, the gate remembers the video
        // was playing, and no picker exists yet.
        QVERIFY(NavigationBarHiddenSetting::sharedHiddenSetting().isBarHidden());
        QVERIFY(screen->loginGate()->isPlayingBefore());
        QVERIFY(!screen->alertViewController());
        // Succeeding the fake login opens the picker on its own, already attached to a parent
        // view, without a second tap.
        FakeLogin::last->succeed();
        stage.advance(1);
        QVERIFY(screen->alertViewController());
        QVERIFY(screen->alertViewController()->view()->parentWidget());
        // The stage's pending work is drained before playback is checked to have resumed.
        stage.drain();
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());
    }

    // Only code 0 counts as followed and raises the fan label from 8820 to 8821. Codes -1, 8401
    // and 17 get fixed words, another code shows its msg, and a code without msg gets the generic
    // failure.
    void followReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("fans");
        QTest::newRow("yourself") << QByteArray(R"({"code":-1,"msg":"x"})") << u"不能粉自己哦"_s << u"粉丝:8820"_s;
        QTest::newRow("already") << QByteArray(R"({"code":8401})") << u"你已经是 星火解说·小鱼 的粉丝"_s
                                 << u"粉丝:8820"_s;
        QTest::newRow("no such user") << QByteArray(R"({"code":17})") << u"用户不存在"_s << u"粉丝:8820"_s;
        QTest::newRow("another code: its words") << QByteArray(R"({"code":3,"msg":"关注太频繁"})") << u"关注太频繁"_s
                                                 << u"粉丝:8820"_s;
        QTest::newRow("no words at all") << QByteArray(R"({"code":3})") << u"加入粉丝失败"_s << u"粉丝:8820"_s;
        QTest::newRow("followed") << QByteArray(R"({"code":0,"msg":"ok"})") << u"加入粉丝成功"_s << u"粉丝:8821"_s;
    }

    void followReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(QString, fans);
        CommentsStage stage;
        stage.signIn();
        stage.site.respond(kFollowPath, reply);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // The tap sends the follow request carrying the uploader's bid 30001, checked at the end.
        screen->addFansButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(toast));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        // Follow toasts stay 2 seconds, centred on the screen's view.
        QCOMPARE(lastShown->duration(), 2.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
        stage.advance(0);
        QCOMPARE(screen->fansCountLabel()->text(), fans);
        QCOMPARE(stage.site.requests(kFollowPath).first().queryValue(u"bid"_s), u"30001"_s);
    }

    // Against the site itself: signed, taken once, then known.
    void followTheUploader()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // Called directly with a null sender; with nothing canned, the test site gives its own
        // answer.
        screen->GOaddFans(nullptr);
        QVERIFY(stage.toasted(u"加入粉丝成功"_s));
        stage.advance(0);
        QCOMPARE(screen->userLocalFans(), 8821);
        // The event carries the user's bid and the uploader's bid as TA_bid.
        const QList<kit::ServiceCall> events = stage.analytics(u"user_follow"_s);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().args.value(u"attributes"_s).toMap(),
                 (QVariantMap{{u"bid"_s, u"10086"_s}, {u"TA_bid"_s, u"30001"_s}}));
        // The site now knows of the follow, so a second call gets the already-a-fan words.
        screen->GOaddFans(nullptr);
        QVERIFY(stage.toasted(u"你已经是 星火解说·小鱼 的粉丝"_s));

        // And one's own video.
        screen->goBackNav(nullptr);
        // After going back and waiting a second, video 50003 is opened, which the site treats as
        // the user's own, so following is refused.
        stage.advance(1);
        MyVideoPlayController *own = stage.open(u"50003"_s);
        QVERIFY(own);
        own->GOaddFans(nullptr);
        QVERIFY(stage.toasted(u"不能粉自己哦"_s));
    }

    void aFollowThatFailsSaysSo()
    {
        CommentsStage stage;
        stage.signIn();
        // The follow path answers with HTTP 502; the toast quotes the status, and the fan label
        // keeps 8820.
        stage.site.failWith(kFollowPath, 502);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->GOaddFans(nullptr);
        QVERIFY(stage.toasted(u"请求失败：服务器返回状态码 502"_s));
        QCOMPARE(screen->fansCountLabel()->text(), u"粉丝:8820"_s);
    }

    void followBehindTheLogin()
    {
        CommentsStage stage;
        stage.signIn();
        UserInfo::sharedInfo().setDidLogin(false);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->GOaddFans(nullptr);
        stage.advance(1);
        QVERIFY(FakeLogin::last);
        // No follow request goes out while the login screen is up, and none after leave()
        // dismisses it; the 50 ms wait gives a late request time to show.
        QCOMPARE(stage.site.requestCount(kFollowPath), 0);
        FakeLogin::last->leave();
        stage.advance(1);
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(kFollowPath), 0);

        // A fresh attempt, this time with a successful login, goes on to send the follow.
        screen->GOaddFans(nullptr);
        stage.advance(1);
        FakeLogin::last->succeed();
        QVERIFY(stage.toasted(u"加入粉丝成功"_s));
    }

    // Only code 1 means reported; 0, -1, a missing code and an HTTP 500 all toast the failure
    // words.
    void reports_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("code 1") << 200 << QByteArray(R"({"code":1})") << u"举报成功"_s;
        QTest::newRow("code 0") << 200 << QByteArray(R"({"code":0})") << u"举报失败"_s;
        QTest::newRow("code -1") << 200 << QByteArray(R"({"code":-1})") << u"举报失败"_s;
        QTest::newRow("no code") << 200 << QByteArray(R"({})") << u"举报失败"_s;
        QTest::newRow("failure") << 500 << QByteArray() << u"举报失败"_s;
    }

    // No login, no question: each tap reports, and one toast answers it.
    void reports()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        CommentsStage stage;
        // Status 200 rows serve the body as the reply, and any other status makes the report path
        // fail with that status.
        if (status == 200)
            stage.site.respond(reportPath(u"50001"_s), reply);
        else
            stage.site.failWith(reportPath(u"50001"_s), status);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->reportButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(toast));
        // The short wait and advance give a duplicate toast time to appear, so the count proves
        // there is just one.
        QTest::qWait(50);
        stage.advance(0);
        QCOMPARE(toastTexts(screen->view()).count(toast), 1);
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        // Report toasts last 1 second, half as long as the follow toasts.
        QCOMPARE(lastShown->duration(), 1.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
    }

    void reportAgainstTheSite()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // No signIn, yet the report reaches the site and no login screen is raised.
        screen->reportVideoAction(nullptr);
        QVERIFY(stage.toasted(u"举报成功"_s));
        QVERIFY(!FakeLogin::last);
    }

    void theUploadersCard()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        screen->userBtn()->fireTouchUpInside();
        stage.advance(1);
        kit::ViewController *page = screen->navigationController()->topViewController();
        const WebPageArguments *card = test::argumentsOf(page, scenes::HomePageWebViewController);
        QVERIFY(card);
        // The uploader button pushes a web page whose arguments hold the uploader's card address
        // with from=ios and the uploader's name as title.
        QCOMPARE(card->urlString, stage.site.url(u"/mobile/home_action-card_bid-30001.html?from=ios"_s));
        QCOMPARE(card->title, u"星火解说·小鱼"_s);
    }

    void theRelatedTab()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.relatedArrived(5));
        QVERIFY(stage.commentsArrived(10));
        // The comments tab shows first with 10 rows; switching tabs shows the 5 related rows, each
        // 90 points high.
        QCOMPARE(stage.rows(), 10);
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        QCOMPARE(stage.rows(), 5);
        QCOMPARE(screen->rootTableView()->rectForRowAtIndexPath(kit::IndexPath{0, 0}).height(), 90.0);
        RecommendUserCell *cell = stage.relatedCell(0);
        QCOMPARE(cell->videoTitleLabel()->text(), u"萌新也能上王者？暴走打野教学"_s);
        QCOMPARE(cell->videoRegionLabel()->text(), u"暴走萌新"_s);
        QVERIFY(!cell->userTypeImage()->isHidden());
        QCOMPARE(stage.relatedCell(1)->videoPlayCountLabel()->text(), u"[深渊远征]"_s);
    }

    // A tap plays the related video here, writes it to the history and shows its comments.
    void aRelatedVideoOpensInPlace()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.relatedArrived(5));
        QVERIFY(stage.commentsArrived(10));
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        // Selecting row 0 switches this same screen to video 50002 and back to the comments tab,
        // with the reply bar shown.
        screen->didSelectRowAtIndexPath(screen->rootTableView(), kit::IndexPath{0, 0});
        QVERIFY(screen->isCommentTableViewShow());
        QCOMPARE(screen->selectBtn(), stage.tab(MyVideoPlayController::commentsTabTag));
        QVERIFY(!screen->commentBar()->replyCommentView()->isHidden());
        QCOMPARE(screen->videoID(), u"50002"_s);
        QCOMPARE(stage.rows(), 0); // the last video's comments are gone
        // The detail for 50002 arrives after the id change, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return screen->videoInfoDict().value(u"id"_s).toString() == u"50002"_s; }, 5000));
        stage.drain();
        // The history keeps both ids in the order they played.
        QCOMPARE(historyIds(), (QStringList{u"50001"_s, u"50002"_s}));
        QVERIFY(stage.commentsArrived(2));
        QCOMPARE(stage.rows(), 2);
        QCOMPARE(screen->navigationController()->topViewController(), screen);
        QVERIFY(stage.relatedArrived(1));
        // The new video's related list holds its own single entry.
        QVERIFY(QTest::qWaitFor([&] { return screen->moreRelatedArray().size() == 1; }, 5000));
    }

    // Two related videos opened in turn: the first one's detail, come late, changes nothing.
    void aLateDetailOfTheVideoBeforeIsDropped()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.relatedArrived(5));
        // Holding 50002's detail lets 50003 be opened before that detail answers.
        stage.site.hold(Stage::detailPath(u"50002"_s));
        screen->openRelatedVideo(0); // 50002
        QVERIFY(stage.asked(Stage::detailPath(u"50002"_s)));
        screen->openRelatedVideo(1); // 50003
        QVERIFY(QTest::qWaitFor([&] { return screen->videoInfoDict().value(u"id"_s).toString() == u"50003"_s; }, 5000));
        stage.drain();
        // Releasing the held reply afterwards must leave the 50003 detail in place and keep 50002
        // out of the history.
        stage.site.releaseHeld();
        QTest::qWait(200);
        stage.drain();
        QCOMPARE(screen->videoID(), u"50003"_s);
        QCOMPARE(screen->videoInfoDict().value(u"id"_s).toString(), u"50003"_s);
        QCOMPARE(historyIds(), (QStringList{u"50001"_s, u"50003"_s}));
        // Exactly two statistics requests are made across the three videos opened.
        QCOMPARE(stage.site.requestCount(Stage::statisticsPath()), 2);
    }

    // A video without comments or related videos keeps the related list of the last one.
    void anEmptyVideoKeepsTheRelatedList()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.relatedArrived(5));
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        // 50003 has no related videos, so the end-of-list toast shows and the no-comment title
        // becomes visible.
        screen->openRelatedVideo(1); // 50003: no comments, no related videos
        QVERIFY(stage.asked(commentPath(u"50003"_s, 1)));
        QVERIFY(stage.asked(relatedPath(u"50003"_s, u"1"_s)));
        QVERIFY(stage.toasted(u"到底啦！"_s));
        QVERIFY(QTest::qWaitFor([&] { return !screen->comments()->noCommentTitle()->isHidden(); }, 5000));
        // The 5 entries from 50001 stay in place rather than being emptied.
        QCOMPARE(screen->moreRelatedArray().size(), 5);
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        QCOMPARE(stage.rows(), 5);
    }

    // Failed retries come after 1, 2 and 4 virtual seconds. Once the overrides are cleared, the
    // fourth request succeeds, and no request follows in the next 60 seconds, so the total stays
    // at 4.
    void aFailedRelatedListIsAskedAgainAFewTimes()
    {
        CommentsStage stage;
        const QString path = relatedPath(u"50001"_s, u"1"_s);
        stage.site.failWith(path, 500);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.asked(path));
        QVERIFY(stage.toasted(u"加载失败"_s));
        QVERIFY(QTest::qWaitFor([&] { return screen->isWaitingToRetry(); }, 5000));
        stage.advance(1);
        QVERIFY(stage.asked(path, 2));
        QVERIFY(QTest::qWaitFor([&] { return screen->isWaitingToRetry(); }, 5000));
        stage.advance(2);
        QVERIFY(stage.asked(path, 3));
        QVERIFY(QTest::qWaitFor([&] { return screen->isWaitingToRetry(); }, 5000));
        stage.site.clearOverrides();
        stage.advance(4);
        QVERIFY(stage.relatedArrived(5));
        stage.advance(60);
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(path), 4);
    }

    // What a person sees on both tabs, saved next to the test for a look.
    void snapshotsOfBothTabs()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        QVERIFY(stage.relatedArrived(5));
        QTest::qWait(300); // avatars and covers from the site
        stage.advance(0);
        stage.snapshot(u"play-comments"_s);
        stage.cellAt(4);
        stage.snapshot(u"play-comments-long"_s);
        stage.cellAt(0);
        // Following the link in comment 1's remark enters reply mode; it is ended and the list
        // scrolled back to the top before the related tab is shown.
        screen->comments()->attributedLabelShouldFollowLink(stage.commentCell(1)->userRemark(), QUrl());
        stage.snapshot(u"play-comments-reply"_s);
        screen->comments()->endReplyMode();
        screen->rootTableView()->setContentOffset(QPointF(0, 0), false);
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        QTest::qWait(300);
        stage.snapshot(u"play-related"_s);
        // The sign-in comes only now, so the flower tap opens the picker rather than the login
        // screen for the last snapshot.
        stage.signIn();
        stage.tab(MyVideoPlayController::commentsTabTag)->fireTouchUpInside();
        screen->sendFlowerButton()->fireTouchUpInside();
        stage.snapshot(u"play-flowers"_s);
    }
};

KAVEL_TEST(SocialScreenTest)
#include "tst_social_screen.moc"
