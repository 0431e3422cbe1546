/*
 * Exercises the comment bar as the play and live screens set it up, on a Stage that holds a
 * comment list over the view with the bar beneath it. Each test builds a fresh Stage, optionally
 * signs in, tells the sample site how to answer the insert path, fetches the video detail, shows
 * page 1 of comments, and then sends through the bar. The checks cover toasts, the first listed
 * comment, analytics events, the input field, the login gate, reply state and the bar's frame
 * against the keyboard. The site's answer has to be set before sending, because send waits for the
 * post to finish.
 */
#include "CommentsStage.h"

#include "support/UiTestInput.h"

#include "kit/text/Keyboard.h"

using namespace commentstest;

namespace {

// Reads the post's "metadata" form field as JSON; if parsing fails, an empty QVariant is mapped
// instead.
QVariantMap metadataOf(const test::SiteRequest &request)
{
    return kit::mapValue(kit::parseJson(request.formValue(u"metadata"_s).toUtf8()).value_or(QVariant()));
}

// Counts logged analytics calls whose eventId is user_comment; each comparison adds 0 or 1.
int commentEvents()
{
    int count = 0;
    for (const kit::ServiceCall &call : kit::ServiceLog::shared().calls(u"analytics"_s))
        count += call.args.value(u"eventId"_s) == u"user_comment"_s;
    return count;
}

} // namespace

class CommentBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What each answer to a post shows; only a success lists the comment, and only the play
    // screen counts it. A post that fails on its way shows nothing: its text waits in the field.
    void postOutcomes_data()
    {
        // A status other than 200 makes the site fail the insert, and an empty body with 200
        // leaves the site's own successful answer.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<int>("events");
        // The comment the sample site lists first for video 50001; it stays on top whenever the
        // post is not listed.
        const QString first = u"小鱼的声音好好听"_s;
        QTest::newRow("play: posted") << kPlay << 200 << QByteArray() << u"评论成功"_s << 2.0 << u"讲得好"_s << 1;
        QTest::newRow("live: posted") << kLive << 200 << QByteArray() << u"评论成功"_s << 2.0 << u"讲得好"_s << 0;
        QTest::newRow("refused") << kLive << 200 << QByteArray(R"({"code":3,"msg":"评论太频繁了","data":{}})")
                                 << u"评论太频繁了"_s << 2.0 << first << 0;
        QTest::newRow("no code") << kPlay << 200 << QByteArray(R"({"msg":"稍后再试","data":{"id":"1"}})")
                                 << u"稍后再试"_s << 2.0 << first << 0;
        QTest::newRow("no data") << kLive << 200 << QByteArray(R"({"code":0,"msg":"ok","data":[]})")
                                 << u"评论失败，你被系统鄙视了！"_s << 1.5 << first << 0;
        // A failed request shows no toast, so the zero duration is never compared.
        QTest::newRow("play: server error") << kPlay << 502 << QByteArray() << QString() << 0.0 << first << 0;
        QTest::newRow("live: server error") << kLive << 502 << QByteArray() << QString() << 0.0 << first << 0;
    }

    void postOutcomes()
    {
        QFETCH(Setup, setup);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(double, duration);
        QFETCH(QString, firstRow);
        QFETCH(int, events);
        Stage stage(setup);
        stage.signIn();
        // Scripted before the send, since the first insert request is the one answered.
        if (status != 200)
            stage.site.failWith(kInsertPath, status);
        else if (!body.isEmpty())
            stage.site.respond(kInsertPath, body);
        // The detail comes first because the bar posts about host->video, which stays empty until
        // then.
        stage.giveDetail(u"50001"_s);
        stage.show(u"50001"_s);
        stage.send(u"讲得好"_s);
        // Every row makes exactly one insert request; a failed post is not sent again.
        QCOMPARE(stage.site.requestCount(kInsertPath), 1);
        kit::Toast *shown = lastToast(stage.host->view());
        // An empty toast column means no toast at all, and the shown text is printed if one
        // appears.
        if (toast.isEmpty()) {
            QVERIFY2(!shown, qPrintable(shown ? shown->text() : QString()));
        } else {
            QVERIFY2(shown, "no toast shows");
            QCOMPARE(shown->text(), toast);
            QCOMPARE(shown->duration(), duration);
            QCOMPARE(shown->position(), kit::Toast::Position::Center);
        }
        QCOMPARE(stage.commentAt(0), firstRow);
        QCOMPARE(commentEvents(), events);
        QVERIFY(stage.bar()->replyCommentSendButton()->isEnabled());
        // Only a listed comment empties the input.
        QCOMPARE(stage.bar()->replyCommentInputTextField()->text(), firstRow == u"讲得好"_s ? QString() : u"讲得好"_s);
    }

    // A post that is not listed leaves the note of an empty list standing.
    void aRefusedPostLeavesTheNote_data() { bothScreens(); }

    void aRefusedPostLeavesTheNote()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        stage.signIn();
        stage.site.respond(kInsertPath, QByteArray(R"({"code":3,"msg":"评论太频繁了","data":{}})"));
        stage.giveDetail(u"50003"_s);
        stage.show(u"50003"_s);
        // Video 50003 has no comments on page 1, so the empty-list note shows before anything is
        // posted.
        QVERIFY(!stage.list()->noCommentTitle()->isHidden());
        stage.send(u"有人吗"_s);
        QCOMPARE(toastTexts(stage.host->view()).last(), u"评论太频繁了"_s);
        QVERIFY(!stage.list()->noCommentTitle()->isHidden());
        QCOMPARE(stage.rows(), 0);
    }

    // While a post is on its way neither the button nor the return key sends again.
    void onePostAtATime_data() { bothScreens(); }

    void onePostAtATime()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        stage.signIn();
        stage.giveDetail(u"50001"_s);
        stage.show(u"50001"_s);
        // The held insert stays unanswered until releaseHeld, which keeps the bar mid-post while
        // the second attempts are made.
        stage.site.hold(kInsertPath);
        CommentBar *bar = stage.bar();
        bar->replyCommentInputTextField()->setText(u"一次就好"_s);
        bar->replyCommentSendButton()->fireTouchUpInside();
        QVERIFY(stage.asked(kInsertPath));
        QVERIFY(!bar->replyCommentSendButton()->isEnabled());
        QVERIFY(bar->isPostingComment());
        // The return key reports true but sends nothing; the single request counted at the end
        // proves it.
        QVERIFY(bar->textFieldShouldReturn(bar->replyCommentInputTextField()));
        // Calling the action directly gets around the disabled button, so the bar itself must
        // refuse while posting.
        bar->replyCommentSendButtonAction();
        stage.site.releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return !bar->isPostingComment(); }, 5000));
        stage.settle();
        QCOMPARE(stage.site.requestCount(kInsertPath), 1);
        QCOMPARE(stage.commentAt(0), u"一次就好"_s);
        QVERIFY(bar->replyCommentSendButton()->isEnabled());
    }

    // Before the detail there is no video to post about: said at once, without the login.
    void noPostBeforeTheVideo_data() { bothScreens(); }

    void noPostBeforeTheVideo()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        // Neither signed in nor given the detail, so host->video is still nullopt when sending.
        stage.show(u"50001"_s);
        stage.send(u"早了"_s);
        kit::Toast *shown = lastToast(stage.host->view());
        QVERIFY2(shown, "no toast shows");
        QCOMPARE(shown->text(), u"没有相关视频信息"_s);
        QCOMPARE(shown->duration(), 2.0);
        // No login scene was made, so the missing video is checked before the login gate.
        QVERIFY(!FakeLogin::last);
        QCOMPARE(stage.site.requestCount(kInsertPath), 0);
    }

    // A reply: the bar names the one answered, the post carries its id, and after it the bar is
    // back to a plain comment.
    void aReplyNamesItsComment()
    {
        Stage stage(kLive);
        stage.signIn();
        stage.giveDetail(u"60001"_s);
        stage.show(u"60001"_s);
        // Row 1 becomes the reply target; the expected name and replyID "760012" are the sample
        // site's row 1 for video 60001.
        stage.tapText(1);
        CommentBar *bar = stage.bar();
        QCOMPARE(bar->replyCommentSendButton()->title(), u"回复"_s);
        QCOMPARE(bar->replyCommentInputTextField()->placeholder(), u"回复阿狸不是狐狸："_s);
        QVERIFY(bar->replyCommentInputTextField()->isFirstResponder());
        stage.send(u"同问"_s);
        QCOMPARE(toastTexts(stage.host->view()).last(), u"回复成功"_s);
        QCOMPARE(metadataOf(stage.site.requests(kInsertPath).first()).value(u"replyID"_s).toString(), u"760012"_s);
        // The listed reply carries the same "回复name：" prefix as the placeholder.
        QCOMPARE(stage.commentAt(0), u"回复阿狸不是狐狸：同问"_s);
        // After the reply both the list's reply row and the bar's remembered row are back to -1,
        // and the kept text is cleared.
        QCOMPARE(stage.list()->currnetInputReplyRow(), -1);
        QCOMPARE(bar->replyCommentSendButton()->title(), u"评论"_s);
        QCOMPARE(bar->replyCommentInputTextField()->placeholder(), u"评论"_s);
        QCOMPARE(bar->lastInputReplyRow(), -1);
        QCOMPARE(bar->lastInputString(), QString());
    }

    // Signed out: the login comes first; the text goes after a successful login only.
    void theLoginComesFirst()
    {
        Stage stage(kPlay);
        stage.giveDetail(u"50001"_s);
        stage.show(u"50001"_s);
        // Signed out, the send opens FakeLogin instead of posting and keeps the text in
        // lastInputString.
        stage.send(u"登录以后再发"_s);
        QVERIFY(FakeLogin::last);
        QCOMPARE(stage.site.requestCount(kInsertPath), 0);
        QCOMPARE(stage.bar()->lastInputString(), u"登录以后再发"_s);
        // Leaving the login without success drops the pending post.
        FakeLogin::last->leave();
        stage.settle();
        QCOMPARE(stage.site.requestCount(kInsertPath), 0);

        // The second send opens a new login; signing in for real before succeed() lets the kept
        // text go out.
        stage.send(u"登录以后再发"_s);
        stage.signIn();
        FakeLogin::last->succeed();
        QVERIFY(stage.asked(kInsertPath));
        QCOMPARE(metadataOf(stage.site.requests(kInsertPath).first()).value(u"comment"_s).toString(), u"登录以后再发"_s);
    }

    // The bar rides on the keyboard, also when the screen changes its height meanwhile; the mask
    // under it ends editing.
    void theBarRidesTheKeyboard_data() { bothScreens(); }

    void theBarRidesTheKeyboard()
    {
        QFETCH(Setup, setup);
        Stage stage(setup);
        CommentBar *bar = stage.bar();
        kit::View *view = stage.host->view();
        const double bottom = view->height();
        // At rest the bar spans the full 320-point width at the bottom of the view.
        QCOMPARE(bar->replyCommentView()->frame(), QRectF(0, bottom - CommentBar::height, 320, CommentBar::height));

        bar->replyCommentInputTextField()->becomeFirstResponder();
        // Advancing virtual time by the animation duration finishes the keyboard's slide-in.
        stage.time.advance(kit::keyboard::kAnimationDuration);
        // The keyboard top is the window's y of 568 minus the keyboard height, mapped into the
        // view.
        const double keyboardTop = view->mapFrom(&stage.window, QPoint(0, 568 - int(kit::keyboard::kHeight))).y();
        QCOMPARE(bar->replyCommentView()->frame().bottom(), keyboardTop);
        kit::View *mask = bar->maskViewForReplyComment();
        QVERIFY(mask);
        QCOMPARE(mask->parentWidget(), view);
        QCOMPARE(mask->frame(), QRectF(view->bounds()));
        const QObjectList siblings = view->children();
        // The mask is the sibling just before the bar view, so it lies under the bar and over
        // everything else.
        QCOMPARE(siblings.indexOf(mask) + 1, siblings.indexOf(bar->replyCommentView()));

        // Shrinking the view by 40 while editing: the bar still meets the keyboard and the mask
        // tracks the new bounds.
        view->setFrame(QRectF(view->frame().topLeft(), QSizeF(320, view->height() - 40)));
        QCOMPARE(bar->replyCommentView()->frame().bottom(), keyboardTop);
        QCOMPARE(mask->frame(), QRectF(view->bounds()));

        // A click on the mask ends editing; once the keyboard animation finishes, the bar is back
        // at the view's bottom and the mask is removed.
        uitest::click(mask, QPointF(160, 100));
        stage.time.advance(kit::keyboard::kAnimationDuration);
        QVERIFY(!bar->replyCommentInputTextField()->isFirstResponder());
        QCOMPARE(bar->replyCommentView()->frame().bottom(), view->height());
        QVERIFY(!mask->parentWidget());
    }
};

KAVEL_TEST(CommentBarTest)
#include "tst_comment_bar.moc"
