/*
 * Tests the comments on the live screen, each case opening one live row in a fresh World and then
 * acting through the screen's table, its comment list and its comment bar. Small helpers scroll a
 * row into view, trigger load-more and wait for a page request, tap a comment's text, and post the
 * bar's text. The posting helper waits both for the insert request and for the send button to come
 * back enabled. Every post, comment or reply, goes to one insert path, and the test site's count
 * of requests to it tells whether anything was sent. Cases cover the first and later pages, a
 * failed page, posting on an empty list, replies and their colours, refused posts, a signed-out
 * post that goes through the login, and the bar following the keyboard.
 */
#include "LiveFixture.h"

#include "support/UiTestInput.h"

#include "kit/text/Keyboard.h"
#include "video/comments/CommentTableViewCell.h"

using namespace livetest;

namespace {

// Scrolls the row to the top without animation before asking for its cell, so that row's cell is
// the one laid out; qobject_cast gives null if the cell is not a CommentTableViewCell.
CommentTableViewCell *rowAt(LiveVideoViewController *live, int row)
{
    kit::TableView *table = live->rootTableView();
    table->scrollToRowAtIndexPath(kit::IndexPath(0, row), kit::TableView::ScrollPosition::Top, false);
    return qobject_cast<CommentTableViewCell *>(table->cellForRowAtIndexPath(kit::IndexPath(0, row)));
}

// Emits the load-more control's triggered signal as a drag would, then waits up to 5 s for the
// page's request count to reach 1. Because the count is cumulative, a page asked before passes the
// wait at once, and only drain gives the new request time to go out and come back.
void loadMore(World &world, LiveVideoViewController *live, int page)
{
    Q_EMIT live->rootTableView()->loadMoreControl()->triggered();
    QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(World::commentPath(live->videoID(), page)) >= 1; }, 5000));
    world.drain();
}

void tapText(LiveVideoViewController *live, int row)
{
    live->comments()->attributedLabelShouldFollowLink(rowAt(live, row)->userRemark(), QUrl(u"textClicked://"_s));
}

// Path of every post, comment or reply; the site's count for it shows whether a post was sent.
const QString kInsert = u"/bus/comment/insert.php"_s;

// Posts the bar's text and waits for the answer.
void send(World &world, LiveVideoViewController *live, const QString &text)
{
    // Counting from the current total lets send be called more than once in one case.
    const int before = world.site.requestCount(kInsert);
    live->commentBar()->replyCommentInputTextField()->setText(text);
    live->commentBar()->replyCommentSendButton()->fireTouchUpInside();
    QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(kInsert) > before; }, 5000));
    // Waiting for the send button to be enabled again, as well as for the request, means the
    // post's answer has been handled before drain and the checks.
    QVERIFY(QTest::qWaitFor([&] { return live->commentBar()->replyCommentSendButton()->isEnabled(); }, 5000));
    world.drain();
}

} // namespace

class LiveCommentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void theFirstPageFillsTheList()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // Video 60001's first page holds three comments; after it pageComment is 2, the page the
        // next load-more asks.
        QCOMPARE(live->rootTableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(live->comments()->pageComment(), 2);
        CommentTableViewCell *row = rowAt(live, 0);
        QCOMPARE(row->userName()->text(), u"暴走萌新"_s);
        QCOMPARE(row->userRemark()->text(), u"小鱼这把冰龙稳了"_s);
        QCOMPARE(live->heightForRowAtIndexPath(live->rootTableView(), kit::IndexPath(0, 0)), 75.0);
        QVERIFY(live->comments()->noCommentTitle()->isHidden());
        // The HUD exists but is no longer shown once both first loads are answered.
        QVERIFY(live->HUD() && !live->HUD()->isShown());
    }

    // After the last page every load-more says so and asks for the same page again.
    void pastTheLastPageEachLoadMoreSaysSo()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // Page 2 of 60001 brings nothing. The first load-more asks it once; the second passes its
        // wait at once, and drain lets its request go out, making two asks.
        loadMore(world, live, 2);
        loadMore(world, live, 2);
        QCOMPARE(world.site.requestCount(World::commentPath(u"60001"_s, 2)), 2);
        // An empty page does not advance pageComment, so it stays at 2 and each load-more repeats
        // page 2.
        QCOMPARE(live->comments()->pageComment(), 2);
        QCOMPARE(toastTexts(live->view()), (QStringList{u"到底啦！"_s, u"到底啦！"_s}));
        kit::Toast *lastShown = lastToast(live->view());
        QVERIFY2(lastShown, "no toast shows");
        // The end-of-list toast lasts 1 s, half the failure toast's 2 s.
        QCOMPARE(lastShown->duration(), 1.0);
        QVERIFY(!live->rootTableView()->loadMoreControl()->isAnimating());
    }

    // A failed page says so once, asks nothing again and leaves load-more ready for the next drag.
    void aFailedPageStopsTheSpinner()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // Only page 2 fails; page 1 was already answered while open settled.
        world.site.failWith(World::commentPath(u"60001"_s, 2), 500);
        // Started by hand so the check below shows that the failure stops it.
        live->rootTableView()->loadMoreControl()->startAnimating();
        loadMore(world, live, 2);
        kit::Toast *lastShown = lastToast(live->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->text(), u"加载失败"_s);
        QCOMPARE(lastShown->duration(), 2.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Bottom);
        QVERIFY(!live->rootTableView()->loadMoreControl()->isAnimating());
        // Five seconds of virtual time pass with no retry, unlike the play screen's retries after
        // 1, 2 and 4 s.
        world.drain(5);
        QCOMPARE(world.site.requestCount(World::commentPath(u"60001"_s, 2)), 1);
        QCOMPARE(live->comments()->pageComment(), 2);
    }

    // With no comments the note shows; the first post hides it and tops the list.
    void aPostOnAnEmptyListReplacesTheNote()
    {
        World world;
        // Signed in so the post goes out; signed out, the same press opens the login instead.
        world.signIn();
        LiveVideoViewController *live = world.open(u"60003"_s);
        QVERIFY(!live->comments()->noCommentTitle()->isHidden());
        QCOMPARE(live->rootTableView()->numberOfRowsInSection(0), 0);

        send(world, live, u"第一！"_s);
        QCOMPARE(toastTexts(live->view()).last(), u"评论成功"_s);
        QVERIFY(live->comments()->noCommentTitle()->isHidden());
        QCOMPARE(live->rootTableView()->numberOfRowsInSection(0), 1);
        QCOMPARE(rowAt(live, 0)->userRemark()->text(), u"第一！"_s);
        QCOMPARE(live->commentBar()->replyCommentInputTextField()->text(), QString());
        // The post's metadata carries the video id as cid and, for a plain comment, no replyID key
        // at all.
        const test::SiteRequest post = world.site.requests(kInsert).last();
        QVERIFY(post.formValue(u"metadata"_s).contains(u"\"cid\":\"60003\""_s));
        QVERIFY(!post.formValue(u"metadata"_s).contains(u"replyID"_s));

        // Page 1 asked again and still empty: the note is back, the posted comment stays listed.
        world.site.respond(World::commentPath(u"60003"_s, 1), QByteArray("{\"list\":[]}"));
        // pageComment is still 1 after the empty first page, so this load-more asks page 1 again,
        // its second request.
        Q_EMIT live->rootTableView()->loadMoreControl()->triggered();
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(World::commentPath(u"60003"_s, 1)) == 2; }, 5000));
        world.drain();
        QVERIFY(!live->comments()->noCommentTitle()->isHidden());
        QCOMPARE(live->rootTableView()->numberOfRowsInSection(0), 1);
        QCOMPARE(rowAt(live, 0)->userRemark()->text(), u"第一！"_s);
    }

    // A tap on a comment's text answers it; a second tap, or a tap on a row, goes back.
    void replyingToARow()
    {
        World world;
        world.signIn();
        LiveVideoViewController *live = world.open(u"60001"_s);
        // Tapping row 1's text makes it the reply target; the placeholder and the send button
        // switch to reply wording.
        tapText(live, 1);
        QCOMPARE(live->comments()->currnetInputReplyRow(), 1);
        QCOMPARE(live->commentBar()->replyCommentInputTextField()->placeholder(), u"回复阿狸不是狐狸："_s);
        QCOMPARE(live->commentBar()->replyCommentSendButton()->title(), u"回复"_s);
        // A second tap on the same row clears the target back to -1.
        tapText(live, 1);
        QCOMPARE(live->comments()->currnetInputReplyRow(), -1);
        QCOMPARE(live->commentBar()->replyCommentInputTextField()->placeholder(), u"评论"_s);
        tapText(live, 2);
        // Selecting any row, here row 0, also clears a target set on row 2.
        live->didSelectRowAtIndexPath(live->rootTableView(), kit::IndexPath(0, 0));
        QCOMPARE(live->comments()->currnetInputReplyRow(), -1);
        QCOMPARE(live->commentBar()->replyCommentSendButton()->title(), u"评论"_s);

        tapText(live, 2);
        send(world, live, u"同问"_s);
        // Row 2's comment has id 760011, which the reply sends as replyID in the metadata.
        QVERIFY(world.site.requests(kInsert).last().formValue(u"metadata"_s).contains(u"\"replyID\":\"760011\""_s));
        QCOMPARE(toastTexts(live->view()).last(), u"回复成功"_s);
        // A reply that went through resets the target to -1.
        QCOMPARE(live->comments()->currnetInputReplyRow(), -1);
        // The site keeps a reply under the name it answers.
        QCOMPARE(rowAt(live, 0)->userRemark()->text(), u"回复小明+战队：同问"_s);
    }

    void theAnsweredRowIsOrangeAndTheNameAfterReplyGrey()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // "回复暴走萌新：前排围观": the name grey.
        QCOMPARE(rowAt(live, 1)->userRemark()->attributedText().colorAt(2), std::optional<QColor>(QColor(123, 123, 123)));
        tapText(live, 1);
        // Once row 1 is the reply target, the same position turns orange.
        QCOMPARE(rowAt(live, 1)->userRemark()->attributedText().colorAt(2), std::optional<QColor>(QColor(255, 153, 0)));
    }

    void refusedPosts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QByteArray>("comments");
        QTest::addColumn<int>("replyTo");
        QTest::addColumn<QString>("toast");
        // Each row is refused before anything is sent: empty text, a detail answered with an empty
        // array, and a reply to a comment whose JSON has no id.
        QTest::newRow("empty text") << QString() << QByteArray() << QByteArray() << -1 << u"评论或回复的内容不能为空"_s;
        QTest::newRow("no detail yet") << u"hi"_s << QByteArray("[]") << QByteArray() << -1 << u"没有相关视频信息"_s;
        QTest::newRow("a reply to a comment without an id")
            << u"hi"_s << QByteArray() << QByteArray("{\"list\":[{\"nick\":\"n\",\"comment\":\"c\"}]}") << 0
            << u"回复失败，你被系统鄙视了！"_s;
    }

    void refusedPosts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, detail);
        QFETCH(QByteArray, comments);
        QFETCH(int, replyTo);
        QFETCH(QString, toast);
        World world;
        world.signIn();
        // Empty byte arrays leave the site's sample answers in place.
        if (!detail.isEmpty())
            world.site.respond(World::detailPath(u"60001"_s), detail);
        if (!comments.isEmpty())
            world.site.respond(World::commentPath(u"60001"_s, 1), comments);
        LiveVideoViewController *live = world.open(u"60001"_s);
        // replyTo -1 posts a plain comment; 0 replies to the single comment without an id.
        if (replyTo >= 0)
            tapText(live, replyTo);
        live->commentBar()->replyCommentInputTextField()->setText(text);
        live->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        world.drain();
        kit::Toast *lastShown = lastToast(live->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->text(), toast);
        // A refused post shows its toast centred, sends no insert request, opens no login and
        // leaves the send button enabled.
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
        QCOMPARE(world.site.requestCount(kInsert), 0);
        QVERIFY(!FakeLogin::last);
        QVERIFY(live->commentBar()->replyCommentSendButton()->isEnabled());
    }

    void postReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<double>("duration");
        // A non-zero code shows the site's msg for 2 s; code 0 whose data is an array rather than
        // an object shows a fixed failure text for 1.5 s.
        QTest::newRow("refused: its msg") << QByteArray("{\"code\":3,\"msg\":\"发言太快了\",\"data\":{}}")
                                          << u"发言太快了"_s << 2.0;
        QTest::newRow("no data") << QByteArray("{\"code\":0,\"msg\":\"ok\",\"data\":[]}")
                                 << u"评论失败，你被系统鄙视了！"_s << 1.5;
    }

    void postReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(double, duration);
        World world;
        world.signIn();
        world.site.respond(kInsert, body);
        LiveVideoViewController *live = world.open(u"60001"_s);
        send(world, live, u"hi"_s);
        kit::Toast *lastShown = lastToast(live->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->text(), toast);
        QCOMPARE(lastShown->duration(), duration);
        // In both cases the list keeps its three rows; nothing from the post is added.
        QCOMPARE(live->rootTableView()->numberOfRowsInSection(0), 3);
    }

    // Signed out: the login covers the screen, which stops the stream; leaving the login starts
    // it again and sends nothing; a successful login sends the text and leaves the new stream on.
    void aSignedOutPostWaitsForTheLogin()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // The first stream is brought to playing so that its stop under the login can be seen.
        world.streamPlays();
        live->commentBar()->replyCommentInputTextField()->setText(u"来了"_s);
        live->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        world.drain();
        QVERIFY(FakeLogin::last);
        // The login covering the screen leaves the screen with no player.
        QVERIFY(!live->videoPlayerViewController());

        // Leaving the login hands a second stream to the scripted player and posts nothing.
        FakeLogin::last->leave();
        QVERIFY(world.waitForStreams(2));
        QVERIFY(live->videoPlayerViewController());
        world.streamPlays();
        QVERIFY(live->videoPlayerViewController()->isPlaying());
        QCOMPARE(world.site.requestCount(kInsert), 0);

        // The text was never sent, so a second press with the field unchanged opens the login
        // again.
        live->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        world.drain();
        // The sign-in runs before succeed, so the waiting post goes out as a signed-in user; a
        // third stream then starts.
        world.signIn();
        FakeLogin::last->succeed();
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(kInsert) == 1; }, 5000));
        QVERIFY(world.waitForStreams(3));
        QVERIFY(live->videoPlayerViewController());
        world.streamPlays();
        QVERIFY(live->videoPlayerViewController()->isPlaying());
        QVERIFY(QTest::qWaitFor([&] { return toastTexts(live->view()).contains(u"评论成功"_s); }, 5000));
    }

    // The bar rides on the keyboard, with a mask under it that ends editing.
    void theBarRidesTheKeyboard()
    {
        World world;
        LiveVideoViewController *live = world.open(u"60001"_s);
        // The view's height is where the bar's view sits with no keyboard.
        const double bottom = live->view()->height();
        live->commentBar()->replyCommentInputTextField()->becomeFirstResponder();
        // One second of virtual time lets the keyboard's move finish.
        world.time.advance(1);
        // The reply view's bottom rises by exactly the keyboard height, and the mask is added to
        // the screen's view.
        QCOMPARE(live->commentBar()->replyCommentView()->frame().bottom(), bottom - kit::keyboard::kHeight);
        QVERIFY(live->commentBar()->maskViewForReplyComment() && live->commentBar()->maskViewForReplyComment()->parentWidget() == live->view());

        // Clicking the mask ends editing: the reply view returns to the bottom and the mask leaves
        // the view.
        uitest::click(live->commentBar()->maskViewForReplyComment(), QPointF(160, 300));
        world.time.advance(1);
        QCOMPARE(live->commentBar()->replyCommentView()->frame().bottom(), bottom);
        QVERIFY(!live->commentBar()->maskViewForReplyComment()->parentWidget());
    }
};

KAVEL_TEST(LiveCommentsTest)
#include "tst_live_comments.moc"
