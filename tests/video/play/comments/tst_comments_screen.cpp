/*
 * Checks the comment and related tabs of the play screen against the sample site. The slots cover
 * comment paging, row heights under a fixed text measurer, retries of a failed page, and posting
 * and replying through the comment bar and the login gate. They also cover failure toasts, the
 * author card, and how the bar tracks the keyboard. Each slot builds a CommentsStage, opens a
 * sample card and waits on site request counts, toasts or the screen's comment array. The two
 * helpers read a row's text from that array and the metadata JSON from a posted form.
 */
#include "CommentsFixture.h"

#include "kit/lists/LoadMoreControl.h"
#include "kit/text/Keyboard.h"
#include "kit/view/TextMetrics.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/play/PlayTableTab.h"

using namespace playtest;

namespace {

// This is the text of the first comment on page 1 of card 50001, and posts are expected to appear
// above it.
const QString kFirstComment = u"小鱼的声音好好听"_s;

// Reads the "comment" field of a row's entry. QList::value returns an empty QVariant for a row
// past the end instead of asserting.
QString commentOf(MyVideoPlayController *screen, int row)
{
    return kit::stringValue(kit::valueAt(screen->comments()->commentArray().value(row), u"comment"_s));
}

// The metadata form field holds JSON. value_or turns a parse failure into an empty QVariant before
// mapValue sees it.
QVariantMap metadataOf(const test::SiteRequest &request)
{
    return kit::mapValue(kit::parseJson(request.formValue(u"metadata"_s).toUtf8()).value_or(QVariant()));
}

} // namespace

class CommentsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commentsComePageByPage()
    {
        // Every character 14 points wide: row 4's 96 characters take seven lines of 215.
        CommentsStage stage;
        // The measurer is installed before open, so the first page's rows are measured with
        // 14-point characters. A 215-point line then holds 15 characters.
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(14, 20));
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        QCOMPARE(stage.rows(), 10);
        QCOMPARE(commentOf(screen, 0), kFirstComment);
        // pageComment is the next page to request: after page 1 it reads 2, and after three pages
        // it reads 4.
        QCOMPARE(screen->comments()->pageComment(), 2);
        QVERIFY(screen->comments()->noCommentTitle()->isHidden());
        // The asserted heights fit 55 points plus 20 per line: row 4's seven lines give 195, and
        // row 3's single line gives 75.
        QCOMPARE(screen->rootTableView()->rectForRowAtIndexPath(kit::IndexPath{0, 4}).height(), 195.0);
        QCOMPARE(screen->rootTableView()->rectForRowAtIndexPath(kit::IndexPath{0, 3}).height(), 75.0);
        QCOMPARE(stage.commentCell(4)->userName()->text(), u"阿狸不是狐狸"_s);

        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(stage.commentsArrived(20));
        screen->loadDataSourceWithRefreshFlag(false);
        // The third page adds three rows, for 23 in all.
        QVERIFY(stage.commentsArrived(23));
        QCOMPARE(stage.rows(), 23);
        QCOMPARE(screen->comments()->pageComment(), 4);

        // A fourth load requests page 4 and finds it empty. The bottom toast shows, the rows and
        // the next page stay as they were, and the load-more spinner stops.
        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(stage.toasted(u"到底啦！"_s));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 1.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Bottom);
        QCOMPARE(stage.rows(), 23);
        QCOMPARE(screen->comments()->pageComment(), 4);
        QVERIFY(!screen->rootTableView()->loadMoreControl()->isAnimating());
        // Each of pages 1 to 4 was requested exactly once, so neither paging nor the empty page
        // repeated a request.
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, page)), 1);
    }

    // A next page adds its rows after the shown ones, which stay as they are; a first page again
    // (after a tab switch) replaces them all.
    void aNextPageKeepsTheRowsShown()
    {
        // Every character 14 points wide; the texts measured are noted.
        struct NotingMeasurer : kit::FixedAdvanceMeasurer {
            using FixedAdvanceMeasurer::FixedAdvanceMeasurer;
            // Notes every text measured, so the test can tell which comments were measured again.
            double width(const QString &text, const QFont &font) const override
            {
                measured << text;
                return FixedAdvanceMeasurer::width(text, font);
            }
            // Declared mutable because width is a const override.
            mutable QStringList measured;
        };
        auto noting = std::make_shared<NotingMeasurer>(14, 20);
        CommentsStage stage;
        kit::setTextMeasurer(noting);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        kit::TableView *table = screen->rootTableView();
        QPointer<CommentTableViewCell> first = stage.commentCell(0);
        QVERIFY(first);
        QCOMPARE(first->userName()->text(), u"冰龙快倒下"_s);

        // Cleared after the first page, so only what the next page measures is noted.
        noting->measured.clear();
        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(stage.commentsArrived(20));
        QCOMPARE(stage.rows(), 20);
        // Only the new comments were measured, each once, for their rows' heights.
        QStringList added;
        for (int row = 10; row < 20; ++row)
            added << commentOf(screen, row);
        // Comparing whole lists also checks order: rows 10 to 19 were measured in turn, and none
        // of the first ten were measured again.
        QCOMPARE(noting->measured, added);
        // The same cell object still sits in row 0, so the rows already shown were not rebuilt.
        QCOMPARE(table->cellForRowAtIndexPath(kit::IndexPath{0, 0}), first.data());
        QCOMPARE(first->userRemark()->text(), kFirstComment);
        // The new rows are measured as the first ones were: 51 and 60 characters, four lines.
        QCOMPARE(table->rectForRowAtIndexPath(kit::IndexPath{0, 4}).height(), 195.0);
        // A 51- or 60-character comment needs four 15-character lines, which gives 55 + 4 × 20 =
        // 135.
        QCOMPARE(table->rectForRowAtIndexPath(kit::IndexPath{0, 12}).height(), 135.0);
        QCOMPARE(table->rectForRowAtIndexPath(kit::IndexPath{0, 19}).height(), 135.0);
        // The last row ends exactly at the content height, so the table's size grew with the page.
        QCOMPARE(table->rectForRowAtIndexPath(kit::IndexPath{0, 19}).bottom(), table->contentSize().height());
        QCOMPARE(stage.commentCell(12)->userName()->text(), u"冰龙快倒下"_s);
        QCOMPARE(stage.commentCell(19)->userName()->text(), u"路过的剑魂"_s);

        // Back on the comments tab the list starts again from its first page, which replaces it.
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        // Going to the related tab and back still shows the 20 rows until the next load.
        stage.tab(MyVideoPlayController::commentsTabTag)->fireTouchUpInside();
        QCOMPARE(stage.rows(), 20);
        // That load requests page 1 again: the counter returns to 2, and its 10 rows replace the
        // 20.
        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(QTest::qWaitFor([&] { return screen->comments()->pageComment() == 2 && stage.rows() == 10; }, 5000));
        // The content height shrinks with the list, ending at row 9.
        QCOMPARE(table->rectForRowAtIndexPath(kit::IndexPath{0, 9}).bottom(), table->contentSize().height());
        QCOMPARE(stage.commentCell(4)->userName()->text(), u"阿狸不是狐狸"_s);
    }

    // Load-more while a page is on its way asks nothing more.
    void oneLoadAtATime()
    {
        CommentsStage stage;
        // Holding page 1 keeps the first load in flight while the two load-mores are called.
        stage.site.hold(commentPath(u"50001"_s, 1));
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.asked(commentPath(u"50001"_s, 1)));
        screen->loadDataSourceWithRefreshFlag(false);
        screen->loadDataSourceWithRefreshFlag(false);
        stage.site.releaseHeld();
        QVERIFY(stage.commentsArrived(10));
        // After the release, page 1 was requested once and page 2 never, so the calls made during
        // the load asked for nothing.
        QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, 1)), 1);
        QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, 2)), 0);
    }

    void aVideoWithoutCommentsSaysSo()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50003"_s);
        QVERIFY(stage.asked(commentPath(u"50003"_s, 1)));
        // The empty-state title shows only once the empty reply has been handled, so the test
        // waits for it.
        QVERIFY(QTest::qWaitFor([&] { return !screen->comments()->noCommentTitle()->isHidden(); }, 5000));
        QCOMPARE(screen->comments()->noCommentTitle()->text(), u"没有相关评论"_s);
        QCOMPARE(stage.rows(), 0);
    }

    // A failed page is asked for again three times, 1, 2 and 4 s apart, then no more.
    void aFailedPageIsAskedAgainAFewTimes()
    {
        CommentsStage stage;
        const QString path = commentPath(u"50001"_s, 1);
        // Every request for page 1 answers 500 until clearOverrides.
        stage.site.failWith(path, 500);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.asked(path));
        QVERIFY(stage.toasted(u"加载失败"_s));
        QVERIFY(QTest::qWaitFor([&] { return screen->isWaitingToRetry(); }, 5000));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 2.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Bottom);
        // These are the delays before each retry. Each step checks the count just before and just
        // after the retry falls due.
        const double waits[] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) {
            // With 0.1 s still to go, the count is still the attempts so far, i + 1. The short
            // qWait gives any early request time to arrive.
            stage.advance(waits[i] - 0.1);
            QTest::qWait(30);
            QCOMPARE(stage.site.requestCount(path), i + 1);
            // The last 0.1 s makes the retry due, so one more request arrives.
            stage.advance(0.1);
            QVERIFY(stage.asked(path, i + 2));
            // Only after the first two retries is another retry expected to be pending.
            if (i < 2)
                QVERIFY(QTest::qWaitFor([&] { return screen->isWaitingToRetry(); }, 5000));
        }
        // Once loading ends, a further minute brings nothing: four requests in all, the first plus
        // three retries.
        QVERIFY(QTest::qWaitFor([&] { return !screen->comments()->isLoading(); }, 5000));
        stage.advance(60);
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(path), 4);

        // Load-more starts a fresh round, which finds the page back.
        stage.site.clearOverrides();
        // With the overrides cleared the page answers, and the load-more gets its ten comments.
        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(stage.commentsArrived(10));
    }

    void aClosedScreenAsksNoMore()
    {
        CommentsStage stage;
        const QString path = commentPath(u"50001"_s, 1);
        stage.site.failWith(path, 500);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.asked(path));
        QVERIFY(stage.toasted(u"加载失败"_s));
        // goBackNav with no sender closes the screen right after the failed page.
        screen->goBackNav(nullptr);
        for (int i = 0; i < 3; ++i) {
            stage.advance(1);
            // Delivering DeferredDelete events each second lets the closed screen's pending
            // deleteLater run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // stage.screen is a QPointer, so it is null once the screen is deleted.
        QVERIFY(!stage.screen);
        stage.advance(30);
        QTest::qWait(50);
        // No retry went out after closing, even after 30 more seconds.
        QCOMPARE(stage.site.requestCount(path), 1);
    }

    // Signed, stored by the site, shown on top; the next read of page 1 has it too.
    void aCommentIsPostedAndShown()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        // The text carries &, < and >, so the test shows they come back unchanged in the list.
        stage.type(u"讲得真好 & <谢谢>"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(u"评论成功"_s));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 2.0);
        QCOMPARE(lastShown->position(), kit::Toast::Position::Center);
        stage.advance(0);
        // The post is inserted at row 0, and the former first comment moves to row 1.
        QCOMPARE(commentOf(screen, 0), u"讲得真好 & <谢谢>"_s);
        QCOMPARE(commentOf(screen, 1), kFirstComment);
        QCOMPARE(stage.commentCell(0)->userName()->text(), u"小明+战队"_s);
        // After a success the bar resets: an empty field, the comment placeholder and title, and
        // the button enabled again.
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->text(), u""_s);
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->placeholder(), u"评论"_s);
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"评论"_s);
        QVERIFY(screen->commentBar()->replyCommentSendButton()->isEnabled());

        // This is the request as the site received it. Its atoken matches the model's, and a plain
        // comment's metadata has the video id but no replyID.
        const test::SiteRequest posted = stage.site.requests(kInsertPath).first();
        QCOMPARE(posted.formValue(u"atoken"_s), VideoPlayerViewRequestModel::atoken());
        QVERIFY(!metadataOf(posted).contains(u"replyID"_s));
        QCOMPARE(metadataOf(posted).value(u"cid"_s).toString(), u"50001"_s);
        // One analytics event is logged per post, with the user's bid as its only attribute.
        const QList<kit::ServiceCall> events = stage.analytics(u"user_comment"_s);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().args.value(u"attributes"_s).toMap(), (QVariantMap{{u"bid"_s, u"10086"_s}}));

        // Resetting to page 1 and loading again shows that the site stored the comment: the reread
        // page has ten rows with the new comment first.
        screen->comments()->setPageComment(1);
        screen->comments()->loadCommentRequest();
        QVERIFY(stage.asked(commentPath(u"50001"_s, 1), 2));
        QVERIFY(QTest::qWaitFor([&] { return screen->comments()->commentArray().size() == 10; }, 5000));
        QCOMPARE(commentOf(screen, 0), u"讲得真好 & <谢谢>"_s);
    }

    // A new user has no picture yet: the comment just posted shows the placeholder avatar, a
    // figure on a grey disc.
    void aPostByAUserWithoutAPictureShowsThePlaceholderFigure()
    {
        CommentsStage stage;
        stage.signIn();
        // The insert reply's "big" field is empty, so the new row has no picture and must draw the
        // placeholder.
        stage.site.respond(kInsertPath, QByteArray(R"({"code":0,"msg":"评论成功","data":{"id":"800001","bid":"10086",)"
                                                   R"("nick":"小炎","big":"","comment":"新人报到","time":1404993600}})"));
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        stage.type(u"新人报到"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(u"评论成功"_s));
        stage.advance(0);
        CommentTableViewCell *cell = stage.commentCell(0);
        QVERIFY(cell);
        QCOMPARE(cell->userName()->text(), u"小炎"_s);
        const QImage avatar = cell->userBtn()->image().toImage();
        // Sampled points of the 60 by 60 avatar: a clear corner, the grey disc near the top edge,
        // then the white head and shoulders down the middle.
        QCOMPARE(avatar.size(), QSize(60, 60));
        QCOMPARE(avatar.pixelColor(1, 1).alpha(), 0);         // round: the corners are clear
        QCOMPARE(avatar.pixelColor(30, 3), QColor(0xD5, 0xD5, 0xD5)); // the disc
        QCOMPARE(avatar.pixelColor(30, 22), QColor(Qt::white)); // the head
        QCOMPARE(avatar.pixelColor(30, 50), QColor(Qt::white)); // the shoulders
    }

    // A comment answered after a related video was opened belongs to the video it was written on.
    void aPostAnsweredAfterARelatedVideoOpenedStaysOutOfItsList()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        QVERIFY(stage.relatedArrived(5));
        // The insert is held so that its answer comes after the related video has replaced the
        // comments.
        stage.site.hold(kInsertPath);
        stage.type(u"冰龙那段讲得好"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.asked(kInsertPath));
        screen->openRelatedVideo(0); // 50002, two comments
        QVERIFY(stage.asked(commentPath(u"50002"_s, 1)));
        QVERIFY(QTest::qWaitFor([&] { return screen->comments()->commentArray().size() == 2; }, 5000));
        stage.site.releaseHeld();
        QVERIFY(stage.toasted(u"评论成功"_s));
        stage.advance(0);
        // The late success toast still shows, but 50002's two comments stay as they were.
        QCOMPARE(screen->comments()->commentArray().size(), 2);
        QCOMPARE(stage.rows(), 2);
        QCOMPARE(commentOf(screen, 0), u"打野教学终于来了"_s);
        QCOMPARE(commentOf(screen, 1), u"回复路过的剑魂：同感！"_s);
    }

    void aReplyNamesItsComment()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        kit::AttributedLabel *text = stage.commentCell(2)->userRemark();
        // Tapping a comment's text returns false, so no link is followed. Instead, row 2 becomes
        // the reply target and the field takes focus.
        QVERIFY(!screen->comments()->attributedLabelShouldFollowLink(text, QUrl(u"textClicked://"_s)));
        QCOMPARE(screen->comments()->currnetInputReplyRow(), 2);
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"回复"_s);
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->placeholder(), u"回复暴走萌新："_s);
        QVERIFY(screen->commentBar()->replyCommentInputTextField()->isFirstResponder());
        // The chosen row's text turns orange, while another row keeps its grey part.
        QCOMPARE(*stage.commentCell(2)->userRemark()->attributedText().colorAt(0), QColor(255, 153, 0));
        QCOMPARE(*stage.commentCell(1)->userRemark()->attributedText().colorAt(2), QColor(123, 123, 123));

        // The same text again leaves the reply.
        screen->comments()->attributedLabelShouldFollowLink(stage.commentCell(2)->userRemark(), QUrl());
        // Tapping the same label again clears the reply target, restores the placeholder and turns
        // the text black.
        QCOMPARE(screen->comments()->currnetInputReplyRow(), -1);
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->placeholder(), u"评论"_s);
        QCOMPARE(*stage.commentCell(2)->userRemark()->attributedText().colorAt(0), QColor(Qt::black));

        // A tap on a row leaves it as well.
        screen->comments()->attributedLabelShouldFollowLink(stage.commentCell(2)->userRemark(), QUrl());
        // Selecting another row also clears a reply target that was just set.
        screen->didSelectRowAtIndexPath(screen->rootTableView(), kit::IndexPath{0, 5});
        QCOMPARE(screen->comments()->currnetInputReplyRow(), -1);
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"评论"_s);

        screen->comments()->attributedLabelShouldFollowLink(stage.commentCell(2)->userRemark(), QUrl());
        stage.type(u"同感"_s);
        // The return key posts the reply, just as the send button does.
        QVERIFY(screen->commentBar()->textFieldShouldReturn(screen->commentBar()->replyCommentInputTextField()));
        QVERIFY(stage.toasted(u"回复成功"_s));
        // The reply's metadata names the answered comment's id.
        QCOMPARE(metadataOf(stage.site.requests(kInsertPath).first()).value(u"replyID"_s).toString(), u"700120"_s);
        stage.advance(0);
        // The shown reply is prefixed with the answered user's name.
        QCOMPARE(commentOf(screen, 0), u"回复暴走萌新：同感"_s);
        QCOMPARE(screen->comments()->currnetInputReplyRow(), -1);
        // Both the current reply row and the bar's remembered reply row and text are cleared after
        // posting.
        QCOMPARE(screen->commentBar()->lastInputReplyRow(), -1);
        QCOMPARE(screen->commentBar()->lastInputString(), QString());
        QCOMPARE(screen->commentBar()->replyCommentSendButton()->title(), u"评论"_s);
        // The name of the one answered is grey.
        QCOMPARE(*stage.commentCell(0)->userRemark()->attributedText().colorAt(3), QColor(123, 123, 123));
    }

    // Signed out: the login comes first, playback pauses around it, and the text goes after it.
    void theLoginGateAroundAPost()
    {
        CommentsStage stage;
        stage.signIn();
        // After a real sign-in, setDidLogin(false) makes the user count as signed out when
        // sending.
        UserInfo::sharedInfo().setDidLogin(false);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // The video plays first, so the gate has playback to pause around the login.
        stage.videoPlays();
        QVERIFY(stage.commentsArrived(10));
        stage.type(u"登录以后再发"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        stage.advance(1);
        QVERIFY(FakeLogin::last);
        // While the login is shown, the gate remembers that the video was playing, and nothing has
        // been sent yet.
        QVERIFY(screen->loginGate()->isPlayingBefore());
        QCOMPARE(stage.site.requestCount(kInsertPath), 0);
        // succeed sets the login flag and dismisses with the success handler, which sends the
        // waiting text.
        FakeLogin::last->succeed();
        QVERIFY(stage.toasted(u"评论成功"_s));
        QCOMPARE(metadataOf(stage.site.requests(kInsertPath).first()).value(u"comment"_s).toString(), u"登录以后再发"_s);
        // Draining and making the current item ready again shows that playback resumes after the
        // login.
        stage.drain();
        stage.videoPlays();
        QVERIFY(screen->videoPlayerViewController()->isPlaying());

        // Leaving the login sends nothing.
        UserInfo::sharedInfo().setDidLogin(false);
        stage.type(u"又一条"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        stage.advance(1);
        // leave dismisses with the back handler: the text is not sent, and the gate's playing flag
        // is cleared.
        FakeLogin::last->leave();
        stage.advance(1);
        QTest::qWait(50);
        QCOMPARE(stage.site.requestCount(kInsertPath), 1);
        QVERIFY(!screen->loginGate()->isPlayingBefore());
    }

    void emptyAndBlankTexts()
    {
        CommentsStage stage;
        stage.signIn();
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // An empty field is refused with a toast before any request is made.
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(u"评论或回复的内容不能为空"_s));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 2.0);
        QCOMPARE(stage.site.requestCount(kInsertPath), 0);

        // Blanks go; the site refuses them without a comment to show.
        stage.type(u"   "_s);
        // Three spaces are sent to the site, and the site's refusal comes back as the generic
        // failure toast.
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.toasted(u"评论失败，你被系统鄙视了！"_s));
        QCOMPARE(stage.site.requestCount(kInsertPath), 1);
    }

    void aPostOnItsWayIsNotSentAgain()
    {
        CommentsStage stage;
        stage.signIn();
        stage.site.hold(kInsertPath);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        stage.type(u"一次就好"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.asked(kInsertPath));
        // While the post is in flight, the button is disabled and isPostingComment is true.
        QVERIFY(!screen->commentBar()->replyCommentSendButton()->isEnabled());
        QVERIFY(screen->commentBar()->isPostingComment());
        // The return key and the button action are both called directly, going around the disabled
        // button, and neither sends a second request.
        screen->commentBar()->textFieldShouldReturn(screen->commentBar()->replyCommentInputTextField());
        screen->commentBar()->replyCommentSendButtonAction(screen->commentBar()->replyCommentSendButton());
        stage.site.releaseHeld();
        QVERIFY(stage.toasted(u"评论成功"_s));
        QCOMPARE(stage.site.requestCount(kInsertPath), 1);
        QVERIFY(screen->commentBar()->replyCommentSendButton()->isEnabled());
    }

    void aPostThatFailsSaysSo_data()
    {
        // Each row gives the HTTP status, the reply body used when the status is 200, and the
        // expected toast with its duration. An empty toast means none may show.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<double>("duration");
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":3,"msg":"评论太频繁了","data":{}})")
                                 << u"评论太频繁了"_s << 2.0;
        // Code 0 with null data gets the generic failure text, shown for 1.5 s instead of 2.
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":0,"msg":"ok","data":null})")
                                 << u"评论失败，你被系统鄙视了！"_s << 1.5;
        // Without a code, the reply's own message is shown.
        QTest::newRow("no code") << 200 << QByteArray(R"({"msg":"稍后再试","data":{"id":"1"}})") << u"稍后再试"_s
                                 << 2.0;
        // On its way: the text waits in the field, nothing is said.
        QTest::newRow("server error") << 502 << QByteArray() << QString() << 0.0;
    }

    void aPostThatFailsSaysSo()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(double, duration);
        CommentsStage stage;
        stage.signIn();
        // Only the 200 rows send a body; the other rows answer with the bare status.
        if (status == 200)
            stage.site.respond(kInsertPath, body);
        else
            stage.site.failWith(kInsertPath, status);
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        stage.type(u"试试"_s);
        screen->commentBar()->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.asked(kInsertPath));
        // Waiting for isPostingComment to end covers every row, including the one with no toast to
        // wait for.
        QVERIFY(QTest::qWaitFor([&] { return !screen->commentBar()->isPostingComment(); }, 5000));
        kit::Toast *lastShown = lastToast(screen->view());
        if (toast.isEmpty()) {
            // On failure, the message carries the unexpected toast's text.
            QVERIFY2(!lastShown, qPrintable(lastShown ? lastShown->text() : QString()));
        } else {
            QVERIFY(stage.toasted(toast));
            QVERIFY2(lastShown, "no toast shows");
            QCOMPARE(lastShown->duration(), duration);
        }
        QVERIFY(screen->commentBar()->replyCommentSendButton()->isEnabled());
        // Whatever the failure, the list keeps its first comment and the typed text stays in the
        // field.
        QCOMPARE(commentOf(screen, 0), kFirstComment);
        QCOMPARE(screen->commentBar()->replyCommentInputTextField()->text(), u"试试"_s);
    }

    void theAuthorsCard()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        // Row 1's avatar pushes the home-page web scene, whose URL is built from the author's bid
        // and whose title is the author's nick.
        stage.commentCell(1)->userBtn()->fireTouchUpInside();
        stage.advance(1);
        kit::NavigationController *navigation = screen->navigationController();
        kit::ViewController *page = navigation->topViewController();
        const WebPageArguments *card = test::argumentsOf(page, scenes::HomePageWebViewController);
        QVERIFY(card);
        QCOMPARE(card->urlString, stage.site.url(u"/mobile/home_action-card_bid-40001.html?from=ios"_s));
        QCOMPARE(card->title, u"路过的剑魂"_s);
    }

    // A comment whose author cannot be named, or a tag beyond the list, opens nothing.
    void noCardForAnOddComment()
    {
        CommentsStage stage;
        // The only comment's bid contains & and =, and tapping its avatar must push nothing.
        stage.site.respond(commentPath(u"50001"_s, 1),
                           R"({"list":[{"id":"1","bid":"1&x=2","nick":"坏","comment":"hi","time":1}]})");
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(1));
        stage.commentCell(0)->userBtn()->fireTouchUpInside();
        // A stray button tagged 7, beyond the single row, tests the out-of-range tag.
        kit::Button stray;
        stray.setTag(7);
        screen->comments()->showCommentUserList(&stray);
        stage.advance(1);
        // Neither tap pushed a screen: the play screen is still on top.
        QCOMPARE(screen->navigationController()->topViewController(), screen);
    }

    // The bar rides on the keyboard; a tap beside it puts the keyboard away.
    void theBarFollowsTheKeyboard()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        // At rest, the bar sits on the bottom edge of the screen's view.
        const QRectF resting = screen->commentBar()->replyCommentView()->frame();
        QCOMPARE(resting.bottom(), screen->view()->height());
        screen->commentBar()->replyCommentInputTextField()->becomeFirstResponder();
        stage.advance(kit::keyboard::kAnimationDuration);
        // The window is 568 high, so 568 - 216 is the keyboard's top in window coordinates. Mapped
        // into the view, it gives where the bar's bottom must be.
        const double keyboardTop = screen->view()->mapFrom(&stage.window, QPoint(0, 568 - 216)).y();
        QCOMPARE(screen->commentBar()->replyCommentView()->frame().bottom(), keyboardTop);
        // A mask covering the whole view sits directly below the bar among the view's children, so
        // a tap beside the bar lands on the mask.
        kit::View *mask = screen->commentBar()->maskViewForReplyComment();
        QVERIFY(mask);
        QCOMPARE(mask->parentWidget(), screen->view());
        QCOMPARE(mask->frame(), QRectF(screen->view()->bounds()));
        const QObjectList siblings = screen->view()->children();
        QCOMPARE(siblings.indexOf(mask) + 1, siblings.indexOf(screen->commentBar()->replyCommentView()));

        // Tapping the mask takes focus from the field, returns the bar to rest and removes the
        // mask from the view.
        screen->commentBar()->maskViewTapAction();
        stage.advance(kit::keyboard::kAnimationDuration);
        QVERIFY(!screen->commentBar()->replyCommentInputTextField()->isFirstResponder());
        QCOMPARE(screen->commentBar()->replyCommentView()->frame(), resting);
        QVERIFY(!mask->parentWidget());
    }

    void loadMoreOnTheRelatedTabFindsNothingMore()
    {
        CommentsStage stage;
        MyVideoPlayController *screen = stage.open(u"50001"_s);
        QVERIFY(stage.commentsArrived(10));
        stage.tab(MyVideoPlayController::relatedTabTag)->fireTouchUpInside();
        // The spinner is started by hand to check that the load-more on this tab stops it.
        screen->rootTableView()->loadMoreControl()->startAnimating();
        screen->loadDataSourceWithRefreshFlag(false);
        QVERIFY(stage.toasted(u"到底啦！"_s));
        kit::Toast *lastShown = lastToast(screen->view());
        QVERIFY2(lastShown, "no toast shows");
        QCOMPARE(lastShown->duration(), 1.0);
        QVERIFY(!screen->rootTableView()->loadMoreControl()->isAnimating());
        // No comment page 2 is requested from the related tab.
        QCOMPARE(stage.site.requestCount(commentPath(u"50001"_s, 2)), 0);
    }
};

KAVEL_TEST(CommentsScreenTest)
#include "tst_comments_screen.moc"
