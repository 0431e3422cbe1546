// The play screen's comments: pages, the comment bar and its reply mode, posting, the author's
// card and the keyboard.
#include "video/play/MyVideoPlayController.h"

#include "common/KXCommon.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/services/Analytics.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Animation.h"
#include "net/SiteReply.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/comments/CommentBar.h"
#include "video/play/PlayLog.h"

using namespace Qt::StringLiterals;

namespace {

// Outside reply mode this text serves as both the send button's title and the input's placeholder;
// endReplyMode and commentPosted both restore it.
const QString kPlainTitle = u"评论"_s;

} // namespace

// Returns an empty string when bid is not digits-only, and openCardPage ignores an empty URL, so
// such a comment opens no card. For example, bid 123 gives the mobile host followed by
// "/mobile/home_action-card_bid-123.html?from=ios".
QString MyVideoPlayController::userCardURL(const QVariant &bid)
{
    if (!VideoPlayerViewRequestModel::isDigitsId(bid))
        return {};
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile)
        + u"/mobile/home_action-card_bid-%1.html?from=ios"_s.arg(kit::describe(bid));
}

double MyVideoPlayController::emptyListRowHeight() const
{
    if (!m_rootTableView)
        return kMinimumEmptyRowHeight;
    // The row fills the space below section 0's header, and is never shorter than
    // kMinimumEmptyRowHeight. For example, bounds 600 high with the header ending at 450 gives
    // 150, unless the minimum is larger.
    return std::max(m_rootTableView->bounds().height() - m_rootTableView->rectForHeaderInSection(0).bottom(),
                    kMinimumEmptyRowHeight);
}

bool MyVideoPlayController::scheduleRetry(int &attempts, kit::TimerHandle &timer, std::function<void()> again)
{
    // Once the budget is spent, no timer is set and the caller gets false, so it can stop its
    // spinner instead.
    if (attempts >= kMaxListRetries)
        return false;
    // The delay doubles with each attempt: attempts 0, 1 and 2 wait 1×, 2× and 4×
    // kFirstRetryDelay. The count is raised only after the delay is computed.
    const double delay = kFirstRetryDelay * double(1 << attempts);
    ++attempts;
    // Cancelling first keeps at most one retry pending on this timer.
    timer.cancel();
    timer = kit::after(this, delay, std::move(again));
    return true;
}

// Pages.

void MyVideoPlayController::loadCommentRequest()
{
    // A fresh load gets the whole retry budget back. Retries call requestCommentPage directly, so
    // within one load their count keeps rising.
    m_commentRetries = 0;
    requestCommentPage();
}

void MyVideoPlayController::requestCommentPage()
{
    // Dropping the pending retry and the request in flight keeps an older reply from landing after
    // a newer one.
    m_commentRetry.cancel();
    m_commentRequest.cancel();
    // The page is captured when the request is sent, so the reply is filed under the page it
    // answers even if m_pageComment moves meanwhile.
    const int page = m_pageComment;
    m_commentRequest = VideoPlayerViewRequestModel::requestVideoCommentWithVideoId(
        this, m_videoID, page,
        [this, page](const QVariant &reply) {
            // Any success resets the budget, so a later failure starts again at the first delay.
            m_commentRetries = 0;
            commentPageArrived(page, reply);
        },
        [this](const kit::http::Error &) {
            m_HUD->hide(true);
            kit::Toast::show(view(), u"加载失败"_s, 2.0, kit::Toast::Position::Bottom);
            // With retries left, the load-more spinner keeps turning until the retry answers. It
            // stops only once the budget is spent.
            if (!scheduleRetry(m_commentRetries, m_commentRetry, [this] { requestCommentPage(); }))
                if (kit::LoadMoreControl *control = m_rootTableView->loadMoreControl())
                    control->stopAnimating();
        });
}

bool MyVideoPlayController::isLoadingComments() const
{
    // A retry waiting on its timer also counts as loading, even though no request is in flight.
    return m_commentRequest.isActive() || m_commentRetry.isActive();
}

void MyVideoPlayController::commentPageArrived(int page, const QVariant &reply)
{
    m_HUD->hide(true);
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"list"_s));
    // The rows the table shows of the list before this page.
    const int shownRows = m_isCommentTableViewShow && m_rootTableViewArray == &m_commentArray
                                  && m_rootTableView->numberOfRowsInSection(0) == m_commentArray.size()
                              ? int(m_commentArray.size())
                              : -1;
    if (!list.isEmpty()) {
        // Page 1 replaces the list and later pages append to it. m_pageComment then points at the
        // page after the one received.
        if (page == 1)
            m_commentArray.clear();
        m_commentArray.append(list);
        m_pageComment = page + 1;
        m_noCommentTitle->setHidden(true);
    } else if (page != 1) {
        // An empty later page leaves both the list and m_pageComment unchanged, so the next
        // load-more asks for the same page again.
        kit::Toast::show(view(), u"到底啦！"_s, 1.0, kit::Toast::Position::Bottom);
    } else {
        // Only the comments go: the related list the other tab shows stays.
        m_commentArray.clear();
        // The empty-list title is shown only while the comments tab is the one on screen.
        m_noCommentTitle->setHidden(!m_isCommentTableViewShow);
        m_rootTableView->reloadData();
    }
    // With the comments tab hidden, only the array changes; the table is left alone until the tab
    // is shown.
    if (m_isCommentTableViewShow) {
        if (kit::LoadMoreControl *control = m_rootTableView->loadMoreControl())
            control->stopAnimating();
        // From here on the table's rows come from the comment list. For example, 20 rows shown and
        // a page 2 of 20 reloads only from row 20 on.
        m_rootTableViewArray = &m_commentArray;
        // A next page only adds rows after those shown: they keep their heights and cells, so the
        // page costs what its own rows cost however long the list has grown.
        if (page != 1 && !list.isEmpty() && shownRows > 0)
            m_rootTableView->reloadRowsFrom(kit::IndexPath(0, shownRows));
        else
            m_rootTableView->reloadData();
    }
}

// Reply mode.

bool MyVideoPlayController::attributedLabelShouldFollowLink(kit::AttributedLabel *label, const QUrl &url)
{
    Q_UNUSED(url)
    const int row = label ? label->tag() : -1;
    if (!m_isCommentTableViewShow || row < 0 || row >= m_commentArray.size())
        return false;
    // Tapping a link in the row already being replied to leaves reply mode instead of entering it
    // again.
    if (row == m_currnetInputReplyRow) {
        endReplyMode();
        return false;
    }
    // Entering reply mode sets the button title and a placeholder naming the comment's nick,
    // raises the keyboard, and reloads so the cells reflect the chosen row.
    m_replyCommentSendButton->setTitle(u"回复"_s);
    m_replyCommentInputTextField->setPlaceholder(
        u"回复%1："_s.arg(kit::stringValue(kit::valueAt(m_commentArray.at(row), u"nick"_s))));
    m_replyCommentInputTextField->becomeFirstResponder();
    m_currnetInputReplyRow = row;
    m_rootTableView->reloadData();
    // The link itself is never followed; a tap only toggles reply mode.
    return false;
}

// The typed text stays; only the title, the placeholder, the keyboard and the reply row are reset.
void MyVideoPlayController::endReplyMode()
{
    m_replyCommentSendButton->setTitle(kPlainTitle);
    m_replyCommentInputTextField->setPlaceholder(kPlainTitle);
    kit::endEditing(view());
    m_currnetInputReplyRow = -1;
    m_rootTableView->reloadData();
}

// Posting.

bool MyVideoPlayController::textFieldShouldReturn(kit::TextField *textField)
{
    Q_UNUSED(textField)
    replyCommentSendButtonAction(m_replyCommentSendButton);
    return true;
}

void MyVideoPlayController::replyCommentSendButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    // The return key reaches here too while the button is disabled.
    if (m_isPostingComment)
        return;
    const QString text = m_replyCommentInputTextField->text();
    // Only a truly empty string is refused here; text of spaces alone goes on to be sent.
    if (text.isEmpty()) {
        kit::Toast::show(view(), u"评论或回复的内容不能为空"_s, 2.0, kit::Toast::Position::Center);
        return;
    }
    kit::endEditing(view());
    // The row and text are kept in these fields until a successful post clears them.
    m_lastInputReplyRow = m_currnetInputReplyRow;
    m_lastInputString = text;
    if (UserInfo::sharedInfo().didLogin()) {
        requestForReplyComment(text);
        return;
    }
    // The text is captured as it is now. The reply row is read again only when the request is
    // actually built.
    presentLoginAround(kit::Storyboard::main(), [this, text] { requestForReplyComment(text); });
}

void MyVideoPlayController::presentLoginAround(const kit::Storyboard &storyboard, std::function<void()> action)
{
    // Playback pauses for the login screen, and both outcomes resume it; on success the action
    // runs after playback has resumed. Both callbacks are wrapped with kit::guard on this.
    pausePlaybackForLogin();
    LoginGate::presentLogin(
        storyboard, this,
        kit::guard(this,
                   [this, action = std::move(action)] {
                       resumePlaybackAfterLogin();
                       action();
                   }),
        kit::guard(this, [this] { resumePlaybackAfterLogin(); }));
}

void MyVideoPlayController::requestForReplyComment(const QString &text)
{
    // The reply row is read at send time, which may be after a login detour.
    const int row = m_currnetInputReplyRow;
    const bool isReply = row >= 0;
    QVariant replyId;
    // The row is looked up now: the list may have changed since the reply began.
    if (isReply && row < m_commentArray.size())
        replyId = kit::valueAt(m_commentArray.at(row), u"id"_s);
    // Without video details, or with a reply target that has no id, nothing is sent and a failure
    // toast is shown.
    if (!m_hasVideoInfo || (isReply && kit::isNull(replyId))) {
        kit::Toast::show(view(), isReply ? u"回复失败，你被系统鄙视了！"_s : u"评论失败，你被系统鄙视了！"_s, 1.5,
                         kit::Toast::Position::Center);
        return;
    }
    // The flag and the disabled button block a second send until one of the two callbacks clears
    // them.
    m_isPostingComment = true;
    m_replyCommentSendButton->setEnabled(false);
    // The video id is captured so commentPosted can tell whether a related video was opened
    // meanwhile.
    const QString videoID = m_videoID;
    m_postRequest = VideoPlayerViewRequestModel::requestReplyComment(
        this, text, m_videoInfoDict, isReply ? replyId : QVariant(),
        [this, isReply, videoID](const QVariant &reply) { commentPosted(reply, isReply, videoID); },
        [this](const kit::http::Error &error) {
            m_isPostingComment = false;
            m_replyCommentSendButton->setEnabled(true);
            kit::Toast::show(view(), KXCommon::errorBannerTitle(error.code, error.description), 2.0,
                             kit::Toast::Position::Center);
        });
}

void MyVideoPlayController::commentPosted(const QVariant &replyValue, bool isReply, const QString &videoID)
{
    m_isPostingComment = false;
    m_replyCommentSendButton->setEnabled(true);
    m_noCommentTitle->setHidden(true);
    QVariant reply = replyValue;
    // A reply that arrives as raw bytes is parsed first; bytes that fail to parse become a null
    // value, which fails the map check below.
    if (reply.typeId() == QMetaType::QByteArray)
        reply = kit::parseJson(reply.toByteArray()).value_or(QVariant());
    const QVariant data = kit::valueAt(reply, u"data"_s);
    // The data must be a map before the site's status is even read. Either failure leaves the
    // typed text in place for another try.
    if (!kit::isMap(data)) {
        kit::Toast::show(view(), isReply ? u"回复失败，你被系统鄙视了！"_s : u"评论失败，你被系统鄙视了！"_s, 1.5,
                         kit::Toast::Position::Center);
        return;
    }
    const SiteReply read(reply);
    if (!read.ok()) {
        kit::Toast::show(view(), read.message(), 2.0, kit::Toast::Position::Center);
        return;
    }
    kit::Analytics::event(u"user_comment"_s, {{u"bid"_s, UserInfo::sharedInfo().bid()}});
    kit::Toast::show(view(), isReply ? u"回复成功"_s : u"评论成功"_s, 2.0, kit::Toast::Position::Center);
    // Only a confirmed post clears the reply state, the stored row and text, and the input.
    m_currnetInputReplyRow = -1;
    m_lastInputReplyRow = -1;
    m_lastInputString.clear();
    m_replyCommentSendButton->setTitle(kPlainTitle);
    m_replyCommentInputTextField->setText(QString());
    m_replyCommentInputTextField->setPlaceholder(kPlainTitle);
    kit::endEditing(view());
    // A post for the video shown before a related one was opened belongs to no list shown now.
    if (videoID == m_videoID)
        m_commentArray.prepend(data);
    // The reload runs later on the main queue, after the prepend above.
    kit::mainAsync(this, [this] { m_rootTableView->reloadData(); });
}

// The author's card.

void MyVideoPlayController::showCommentUserList(kit::Button *sender)
{
    // The button's tag carries the comment row; rows outside the list are ignored.
    const int row = sender ? sender->tag() : -1;
    if (row < 0 || row >= m_commentArray.size())
        return;
    const QVariantMap comment = kit::mapValue(m_commentArray.at(row));
    openCardPage(userCardURL(comment.value(u"bid"_s)), kit::stringValue(comment.value(u"nick"_s)));
}

void MyVideoPlayController::openCardPage(const QString &urlString, const QString &title)
{
    kit::NavigationController *navigation = navigationController();
    // An empty URL, or a screen without a navigation controller, pushes nothing.
    if (urlString.isEmpty() || !navigation)
        return;
    kit::ViewController *page = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController, {.urlString = urlString, .title = title});
    navigation->pushViewController(page, true);
}

// Keyboard.

void MyVideoPlayController::observeKeyboard()
{
    auto &center = kit::NotificationCenter::defaultCenter();
    // Removing before adding lets observeKeyboard be called more than once without doubling each
    // handler.
    center.removeObserver(this, kit::keyboard::willShowNotification());
    center.removeObserver(this, kit::keyboard::willChangeFrameNotification());
    center.removeObserver(this, kit::keyboard::willHideNotification());
    center.addObserver(this, kit::keyboard::willShowNotification(),
                       [this](const kit::Notification &note) { inputKeyboardWillShow(note); });
    center.addObserver(this, kit::keyboard::willChangeFrameNotification(),
                       [this](const kit::Notification &note) { inputKeyboardWillChangeFrame(note); });
    center.addObserver(this, kit::keyboard::willHideNotification(),
                       [this](const kit::Notification &note) { inputKeyboardWillHide(note); });
}

// The bar's bottom edge meets the keyboard's top edge, over the keyboard's own duration.
void MyVideoPlayController::moveReplyBar(const kit::Notification &notification)
{
    // CommentBar derives both the target frame and the animation's duration from the notification.
    const CommentBar::Move move = CommentBar::onKeyboard(view(), notification);
    const QRectF bar = move.frame;
    // The animation holds a QPointer, so it does nothing if the bar is destroyed before it runs.
    const QPointer<kit::View> replyBar = m_replyCommentView;
    kit::Animation::animate(this, move.duration, [replyBar, bar] {
        if (replyBar)
            replyBar->setFrame(bar);
    });
}

void MyVideoPlayController::inputKeyboardWillShow(const kit::Notification &notification)
{
    moveReplyBar(notification);
    // The mask is made lazily once and kept for reuse. Its tap ends editing, which fires the
    // will-hide handler that removes the mask.
    if (!m_maskViewForReplyComment) {
        m_maskViewForReplyComment = CommentBar::makeMask(view()->bounds(), kit::guard(this, [this] { maskViewTapAction(); }));
    }
    // The frame is reset on every show, since the view's bounds may have changed since the mask
    // was made.
    m_maskViewForReplyComment->setFrame(view()->bounds());
    // Placed just below the bar, the mask catches taps everywhere except on the bar itself.
    view()->insertSubviewBelow(m_maskViewForReplyComment, m_replyCommentView);
    m_maskViewForReplyComment->show();
}

void MyVideoPlayController::inputKeyboardWillChangeFrame(const kit::Notification &notification)
{
    moveReplyBar(notification);
}

void MyVideoPlayController::inputKeyboardWillHide(const kit::Notification &notification)
{
    moveReplyBar(notification);
    // The mask is only detached here; m_maskViewForReplyComment keeps it for the next show.
    kit::View::removeFromSuperview(m_maskViewForReplyComment);
}

void MyVideoPlayController::maskViewTapAction()
{
    kit::endEditing(view());
}
