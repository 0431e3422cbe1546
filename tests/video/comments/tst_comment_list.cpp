/*
 * Drives the comment list through a Stage, whose site, virtual time, host table, list and comment
 * bar the cases reach into directly, on either the play setup or the live setup. Data-driven cases
 * run one body against both setups, and their data rows hold the expected counts where the two
 * screens differ: an empty first page and a failed page. Each case builds a fresh Stage, then
 * answers, holds or fails comment paths on the site. It checks rows, the no-comment note,
 * pageComment and how many requests each path got. A last case checks which ids UserCard::url
 * turns into a card page.
 */
#include "CommentsStage.h"

#include "video/comments/UserCard.h"

using namespace commentstest;

class CommentListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty first page shows the note; the play screen empties its list then, the live screen
    // keeps what was posted on it.
    void anEmptyFirstPage_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("play") << kPlay << 0;
        QTest::newRow("live") << kLive << 1;
    }

    void anEmptyFirstPage()
    {
        QFETCH(Setup, setup);
        QFETCH(int, rowsLeft);
        Stage stage(setup);
        // Signing in comes before the send below, which posts as the signed-in user.
        stage.signIn();
        stage.giveDetail(u"50003"_s);
        // Page 1 of video 50003 brings no comments here, so after show the note is visible and the
        // list has zero rows.
        stage.show(u"50003"_s);
        QVERIFY(!stage.list()->noCommentTitle()->isHidden());
        QCOMPARE(stage.list()->noCommentTitle()->text(), u"没有相关评论"_s);
        QCOMPARE(stage.rows(), 0);

        stage.send(u"第一！"_s);
        QVERIFY(stage.list()->noCommentTitle()->isHidden());
        QCOMPARE(stage.rows(), 1);
        QCOMPARE(stage.commentAt(0), u"第一！"_s);

        // Forces page 1 to answer with an empty list whatever the site now holds, so the reload
        // sees nothing, even after the post.
        stage.site.respond(commentPath(u"50003"_s, 1), QByteArray(R"({"list":[]})"));
        // The empty first page did not advance pageComment from 1, so loadMore asks page 1 again;
        // asked(path, 2) counts that second request.
        QCOMPARE(stage.list()->pageComment(), 1);
        stage.list()->loadMore();
        QVERIFY(stage.asked(commentPath(u"50003"_s, 1), 2));
        stage.settle();
        QVERIFY(!stage.list()->noCommentTitle()->isHidden());
        QCOMPARE(stage.rows(), rowsLeft);
    }

    // The note goes as soon as a page brings comments.
    void theNoteGoesWhenCommentsCome_data() { bothScreens(); }

    void theNoteGoesWhenCommentsCome()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        // Page 1 is overridden to be empty, so the first show leaves the note up even though 50001
        // has comments.
        stage.site.respond(commentPath(u"50001"_s, 1), QByteArray(R"({"list":[]})"));
        stage.show(u"50001"_s);
        QVERIFY(!stage.list()->noCommentTitle()->isHidden());

        // Dropping the override lets the second ask of page 1 get 50001's own ten comments.
        stage.site.clearOverrides();
        stage.list()->loadMore();
        QVERIFY(stage.asked(commentPath(u"50001"_s, 1), 2));
        stage.settle();
        QCOMPARE(stage.rows(), 10);
        QCOMPARE(stage.commentAt(0), u"小鱼的声音好好听"_s);
        QVERIFY(stage.list()->noCommentTitle()->isHidden());
        // pageComment moves from 1 to 2 only once a page brings rows, so the next load-more would
        // ask page 2.
        QCOMPARE(stage.list()->pageComment(), 2);
    }

    // Load-more while a page is on its way asks nothing more.
    void onePageAtATime_data() { bothScreens(); }

    void onePageAtATime()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        // Holding page 1 keeps its request in flight, so isLoading stays true while load-more is
        // pressed twice.
        stage.site.hold(commentPath(u"50001"_s, 1));
        stage.list()->setVideoID(u"50001"_s);
        stage.list()->loadCommentRequest();
        QVERIFY(stage.asked(commentPath(u"50001"_s, 1)));
        QVERIFY(stage.list()->isLoading());
        // Both presses land while a page is loading; neither repeats page 1 nor asks page 2, which
        // the counts at the end show.
        stage.list()->loadMore();
        stage.list()->loadMore();
        stage.site.releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return !stage.list()->isLoading(); }, 5000));
        stage.settle();
        QCOMPARE(stage.rows(), 10);
        QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, 1)), 1);
        QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, 2)), 0);
    }

    // A failed page says so; the play screen asks for it again three times, 1, 2 and 4 s later,
    // keeping the spinner meanwhile, the live screen lets the next drag ask.
    void aFailedPage_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("spinsOn");
        QTest::addColumn<int>("asked");
        QTest::newRow("play") << kPlay << true << 4;
        QTest::newRow("live") << kLive << false << 1;
    }

    void aFailedPage()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, spinsOn);
        QFETCH(int, asked);
        Stage stage(setup);
        const QString path = commentPath(u"50001"_s, 1);
        // Every request for page 1 fails with status 500, retries included.
        stage.site.failWith(path, 500);
        stage.list()->setVideoID(u"50001"_s);
        kit::LoadMoreControl *spinner = stage.host->table->loadMoreControl();
        // The spinner is started by hand, as a drag would start it, so its state after the failure
        // can be checked.
        spinner->startAnimating();
        stage.list()->loadMore();
        QVERIFY(stage.asked(path));
        QVERIFY(QTest::qWaitFor([&] { return !toastTexts(stage.host->view()).isEmpty(); }, 5000));
        kit::Toast *toast = lastToast(stage.host->view());
        QCOMPARE(toast->text(), u"加载失败"_s);
        QCOMPARE(toast->duration(), 2.0);
        QCOMPARE(toast->position(), kit::Toast::Position::Bottom);
        QCOMPARE(spinner->isAnimating(), spinsOn);
        QCOMPARE(stage.list()->isWaitingToRetry(), spinsOn);

        // Advancing 1, 2 and then 4 s of virtual time lets each retry fire in turn: on play 1 + 3
        // = 4 requests in all, on live nothing fires and the count stays 1.
        for (double wait : {1.0, 2.0, 4.0}) {
            stage.time.advance(wait);
            QTest::qWait(30);
            stage.settle();
        }
        // A further 60 s shows no retry beyond the third; afterwards the spinner is off on both
        // screens and pageComment is still 1 because no page arrived.
        stage.time.advance(60);
        QTest::qWait(30);
        QCOMPARE(stage.site.requestCount(path), asked);
        QVERIFY(!spinner->isAnimating());
        QVERIFY(!stage.list()->isLoading());
        QCOMPARE(stage.list()->pageComment(), 1);
    }

    // Another video: its comments only, once they come; no reply carries over.
    void anotherVideoStartsEmpty()
    {
        Stage stage(kPlay);
        stage.show(u"50001"_s);
        stage.tapText(2);
        QCOMPARE(stage.list()->currnetInputReplyRow(), 2);
        // clear comes before setVideoID; it drops the rows and the reply row, so the bar's send
        // button is back to its plain title.
        stage.list()->clear();
        stage.list()->setVideoID(u"50002"_s);
        QCOMPARE(stage.rows(), 0);
        QCOMPARE(stage.list()->currnetInputReplyRow(), -1);
        QCOMPARE(stage.bar()->replyCommentSendButton()->title(), u"评论"_s);
        // The note stays hidden while there are no rows until a page actually comes back empty.
        QVERIFY(stage.list()->noCommentTitle()->isHidden());
        stage.list()->loadCommentRequest();
        QVERIFY(stage.asked(commentPath(u"50002"_s, 1)));
        stage.settle();
        QCOMPARE(stage.rows(), 2);
        QCOMPARE(stage.commentAt(0), u"打野教学终于来了"_s);
    }

    // While another tab shows, a tap on a comment's text starts no reply.
    void aTapWhileHiddenStartsNoReply()
    {
        Stage stage(kPlay);
        // With the list not shown, show still loads all ten rows, but the tap on row 1 leaves the
        // reply row at -1.
        stage.list()->setShown(false);
        stage.show(u"50001"_s);
        QCOMPARE(stage.list()->commentArray().size(), 10);
        stage.tapText(1);
        QCOMPARE(stage.list()->currnetInputReplyRow(), -1);
        QCOMPARE(stage.bar()->replyCommentInputTextField()->placeholder(), u"评论"_s);
    }

    // A card page only for an id of digits: it goes into the page's path.
    void cardsOnlyForDigitIds_data()
    {
        QTest::addColumn<QVariant>("bid");
        QTest::addColumn<QString>("url");
        // An integer QVariant gives the same URL as its digit string; a path, a query and a null
        // QVariant each give an empty QString.
        QTest::newRow("text") << QVariant(u"40001"_s) << u"/mobile/home_action-card_bid-40001.html?from=ios"_s;
        QTest::newRow("number") << QVariant(40001) << u"/mobile/home_action-card_bid-40001.html?from=ios"_s;
        QTest::newRow("a path") << QVariant(u"1/../../admin"_s) << QString();
        QTest::newRow("a query") << QVariant(u"1?x=2"_s) << QString();
        QTest::newRow("none") << QVariant() << QString();
    }

    void cardsOnlyForDigitIds()
    {
        QFETCH(QVariant, bid);
        QFETCH(QString, url);
        Stage stage(kPlay);
        // Expected URLs are relative paths made absolute by the site's url(); an empty expected
        // path means no URL at all.
        QCOMPARE(UserCard::url(bid), url.isEmpty() ? QString() : stage.site.url(url));
    }
};

KAVEL_TEST(CommentListTest)
#include "tst_comment_list.moc"
