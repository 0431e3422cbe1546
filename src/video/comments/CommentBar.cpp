/*
 * The comment bar along the bottom of a screen: a text field and send button that post either a
 * plain comment or a reply to the row the comment list has picked. The constructor builds the bar
 * in the screen's view, follows the list's reply target and watches the view for resizes so
 * layout() can re-place the bar. Sending checks for text, then for the video's detail, then for a
 * login (presenting the login gate and sending once it succeeds), and m_isPostingComment keeps one
 * post in flight at a time. Once observeKeyboard() has run, keyboard notifications slide the bar
 * onto the keyboard and put a transparent mask under it, whose tap ends editing.
 */
#include "video/comments/CommentBar.h"

#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/services/Analytics.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "kit/view/GestureRecognizer.h"
#include "net/SiteReply.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/comments/CommentList.h"
#include "video/comments/PlaybackLoginGate.h"

#include <QEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shown as both the button title and the placeholder whenever no reply target is set.
const QString kPlainTitle = u"评论"_s;

// The wording depends only on whether the post was a reply, so the pre-send checks and a reply
// without data share it.
QString failedPostText(bool isReply)
{
    return isReply ? u"回复失败，你被系统鄙视了！"_s : u"评论失败，你被系统鄙视了！"_s;
}

} // namespace

CommentBar::CommentBar(kit::ViewController *screen, CommentList *list, PlaybackLoginGate *login,
                       std::function<std::optional<QVariantMap>()> video, Options options)
    : QObject(screen), m_screen(screen), m_list(list), m_login(login), m_video(std::move(video)), m_options(options)
{
    kit::View *parent = screen->view();
    const double width = parent->width();
    // The bar starts flush with the bottom of the screen's view; height is the same fixed bar
    // height that layout() and onKeyboard() use.
    m_replyCommentView = new kit::View(QRectF(0, parent->height() - height, width, height));
    m_replyCommentView->setBackgroundColor(QColor(0xF7, 0xF7, 0xF7));
    parent->addSubview(m_replyCommentView);
    // Insets are tied to the button: on a 375-wide view the background spans 8 to 303, the field
    // 14 to 297 and the button 311 to 367.
    m_replyCommentInputBGImageView = new kit::ImageView(QRectF(8, 7, width - 80, 30), m_replyCommentView);
    m_replyCommentInputBGImageView->setBackgroundColor(Qt::white);
    m_replyCommentInputBGImageView->setCornerRadius(4);
    m_replyCommentInputBGImageView->setBorder(0.7, QColor(0xD3, 0xD3, 0xD3));
    m_replyCommentInputTextField = new kit::TextField(QRectF(14, 7, width - 92, 30), m_replyCommentView);
    m_replyCommentInputTextField->setFont(kit::systemFont(14));
    m_replyCommentInputTextField->setPlaceholder(kPlainTitle);
    // The return key sends exactly as the button does, including the in-flight check.
    m_replyCommentInputTextField->setShouldReturn(
        kit::guard(this, [this](kit::TextField *field) { return textFieldShouldReturn(field); }));
    m_replyCommentSendButton = new kit::Button(QRectF(width - 64, 7, 56, 30), m_replyCommentView);
    m_replyCommentSendButton->setTitle(kPlainTitle);
    m_replyCommentSendButton->setTitleFont(kit::boldSystemFont(14));
    m_replyCommentSendButton->setTitleColor(Qt::white);
    m_replyCommentSendButton->setBackgroundColor(QColor(0xE8, 0x5A, 0x1E));
    m_replyCommentSendButton->setCornerRadius(4);
    m_replyCommentSendButton->addTarget(this, &CommentBar::replyCommentSendButtonAction);

    connect(list, &CommentList::replyTargetChanged, this, &CommentBar::showReplyTarget);
    m_filteredView = parent;
    // The view is kept as a plain pointer so eventFilter can still recognise it during its
    // destruction.
    parent->installEventFilter(this);
}

CommentBar::~CommentBar()
{
    // Out of the view while the keyboard is down: nothing else owns it.
    if (m_maskViewForReplyComment && !m_maskViewForReplyComment->parentWidget())
        delete m_maskViewForReplyComment;
}

kit::View *CommentBar::screenView() const
{
    return m_screen ? m_screen->view() : nullptr;
}

// Compared as a plain object: the view also sends its last events while it is being destroyed.
bool CommentBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_filteredView)
        layout();
    return QObject::eventFilter(watched, event);
}

// Across the bottom of the screen, or on the keyboard while it is up.
void CommentBar::layout()
{
    const QRectF bounds = screenView()->bounds();
    // m_keyboardTop is -1 while no keyboard is up. With the keyboard's top at 451, the bar's top
    // is 451 minus height.
    const double top = m_keyboardTop >= 0 ? m_keyboardTop - height : bounds.height() - height;
    m_replyCommentView->setFrame(QRectF(0, top, bounds.width(), height));
    // The mask always covers the whole view, so a tap anywhere off the bar ends editing.
    if (m_maskViewForReplyComment)
        m_maskViewForReplyComment->setFrame(bounds);
}

// Reply mode.

void CommentBar::showReplyTarget(int row)
{
    // A negative row, a missing list or a row past the end all fall back to plain-comment mode and
    // dismiss the keyboard.
    if (row < 0 || !m_list || row >= m_list->commentArray().size()) {
        m_replyCommentSendButton->setTitle(kPlainTitle);
        m_replyCommentInputTextField->setPlaceholder(kPlainTitle);
        kit::endEditing(screenView());
        return;
    }
    m_replyCommentSendButton->setTitle(u"回复"_s);
    m_replyCommentInputTextField->setPlaceholder(
        u"回复%1："_s.arg(kit::stringValue(kit::valueAt(m_list->commentArray().at(row), u"nick"_s))));
    // Focusing the field raises the keyboard, and the keyboard observers then carry the bar up
    // with it.
    m_replyCommentInputTextField->becomeFirstResponder();
}

// Posting.

bool CommentBar::textFieldShouldReturn(kit::TextField *textField)
{
    Q_UNUSED(textField)
    replyCommentSendButtonAction(m_replyCommentSendButton);
    return true;
}

void CommentBar::replyCommentSendButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    // The return key reaches here too while the button is disabled.
    if (m_isPostingComment)
        return;
    const QString text = m_replyCommentInputTextField->text();
    if (text.isEmpty()) {
        kit::Toast::show(screenView(), u"评论或回复的内容不能为空"_s, 2.0, kit::Toast::Position::Center);
        return;
    }
    kit::endEditing(screenView());
    // Without the detail a post would name no video.
    if (!m_video()) {
        kit::Toast::show(screenView(), u"没有相关视频信息"_s, 2.0, kit::Toast::Position::Center);
        return;
    }
    // Row and text are remembered until a post succeeds, which clears both.
    m_lastInputReplyRow = m_list->currnetInputReplyRow();
    m_lastInputString = text;
    if (UserInfo::sharedInfo().didLogin()) {
        requestForReplyComment(text);
        return;
    }
    // The retry sends the text captured here, not whatever the field holds when the login
    // finishes.
    m_login->present(kit::Storyboard::main(), kit::guard(this, [this, text] { requestForReplyComment(text); }));
}

void CommentBar::requestForReplyComment(const QString &text)
{
    // The row is read again here because a login may have come between the tap and the send.
    const int row = m_list->currnetInputReplyRow();
    const bool isReply = row >= 0;
    QVariant replyId;
    // The row is looked up now: the list may have changed since the reply began.
    if (isReply && row < m_list->commentArray().size())
        replyId = kit::valueAt(m_list->commentArray().at(row), u"id"_s);
    const std::optional<QVariantMap> video = m_video();
    // A reply to a comment without an id would go out as a plain comment.
    if (!video || (isReply && kit::isNull(replyId))) {
        kit::Toast::show(screenView(), failedPostText(isReply), 1.5, kit::Toast::Position::Center);
        return;
    }
    // The flag and the disabled button both stay set until one of the two callbacks below runs.
    m_isPostingComment = true;
    m_replyCommentSendButton->setEnabled(false);
    // Captured now so the new comment is inserted for the video it was written for, even if the
    // list has moved to another since.
    const QString videoID = m_list->videoID();
    m_postRequest = VideoPlayerViewRequestModel::requestReplyComment(
        this, text, *video, isReply ? replyId : QVariant(),
        [this, isReply, videoID](const QVariant &reply) { commentPosted(reply, isReply, videoID); },
        [this](const kit::http::Error &) {
            // The text stays in the field, to be sent again; nothing else is shown.
            m_isPostingComment = false;
            m_replyCommentSendButton->setEnabled(true);
        });
}

void CommentBar::commentPosted(const QVariant &replyValue, bool isReply, const QString &videoID)
{
    m_isPostingComment = false;
    m_replyCommentSendButton->setEnabled(true);
    QVariant reply = replyValue;
    // A reply that arrives as raw bytes is parsed first; if parsing fails, the reply becomes null
    // and ends in the failure toast below.
    if (reply.typeId() == QMetaType::QByteArray)
        reply = kit::parseJson(reply.toByteArray()).value_or(QVariant());
    const QVariant data = kit::valueAt(reply, u"data"_s);
    if (!kit::isMap(data)) {
        kit::Toast::show(screenView(), failedPostText(isReply), 1.5, kit::Toast::Position::Center);
        return;
    }
    // Only once data is a map does SiteReply judge the site's own status; a refusal shows the
    // site's message instead.
    const SiteReply read(reply);
    if (!read.ok()) {
        kit::Toast::show(screenView(), read.message(), 2.0, kit::Toast::Position::Center);
        return;
    }
    if (m_options.sendsAnalytics)
        kit::Analytics::event(u"user_comment"_s, {{u"bid"_s, UserInfo::sharedInfo().bid()}});
    kit::Toast::show(screenView(), isReply ? u"回复成功"_s : u"评论成功"_s, 2.0, kit::Toast::Position::Center);
    // Only a successful post clears the remembered input and the field; every failure leaves the
    // text in place to send again.
    m_lastInputReplyRow = -1;
    m_lastInputString.clear();
    m_replyCommentInputTextField->setText(QString());
    m_list->insertPosted(data, videoID);
}

// Keyboard.

void CommentBar::observeKeyboard()
{
    auto &center = kit::NotificationCenter::defaultCenter();
    kit::ViewController *screen = m_screen;
    // Removing the screen's observers first lets repeated calls register each notification only
    // once.
    center.removeObserver(screen, kit::keyboard::willShowNotification());
    center.removeObserver(screen, kit::keyboard::willChangeFrameNotification());
    center.removeObserver(screen, kit::keyboard::willHideNotification());
    center.addObserver(screen, kit::keyboard::willShowNotification(),
                       kit::guard(this, [this](const kit::Notification &note) { inputKeyboardWillShow(note); }));
    center.addObserver(screen, kit::keyboard::willChangeFrameNotification(),
                       kit::guard(this, [this](const kit::Notification &note) { inputKeyboardWillChangeFrame(note); }));
    center.addObserver(screen, kit::keyboard::willHideNotification(),
                       kit::guard(this, [this](const kit::Notification &note) { inputKeyboardWillHide(note); }));
}

void CommentBar::inputKeyboardWillShow(const kit::Notification &notification)
{
    keyboardMoves(notification, true, false);
}

void CommentBar::inputKeyboardWillChangeFrame(const kit::Notification &notification)
{
    keyboardMoves(notification, false, false);
}

void CommentBar::inputKeyboardWillHide(const kit::Notification &notification)
{
    keyboardMoves(notification, false, true);
}

void CommentBar::maskViewTapAction()
{
    kit::endEditing(screenView());
}

CommentBar::Move CommentBar::onKeyboard(const QWidget *screenView, const kit::Notification &notification)
{
    const QRectF end = notification.userInfo.value(kit::keyboard::frameEndKey()).toRectF();
    // The keyboard's end frame is given in window coordinates. With the view placed 64 below the
    // window's top, a keyboard top of 515 maps to 451 in the view.
    const QPointF topLeft = screenView->mapFrom(screenView->window(), end.topLeft());
    // Clamping to the view's height means that a keyboard ending below the view (as when it hides)
    // puts the bar at the bottom.
    const double top = std::min(topLeft.y(), double(screenView->height()));
    return {QRectF(0, top - height, screenView->width(), height),
            kit::doubleValue(notification.userInfo.value(kit::keyboard::animationDurationKey()))};
}

// The bar's bottom edge meets the keyboard's top edge, over the keyboard's own duration; the mask
// comes under the bar once the keyboard is up and goes once it is down.
void CommentBar::keyboardMoves(const kit::Notification &notification, bool showing, bool hiding)
{
    kit::View *view = screenView();
    if (!view)
        return;
    const Move move = onKeyboard(view, notification);
    // The frame's bottom is the keyboard's clamped top, which layout() reuses on resizes until the
    // keyboard hides.
    m_keyboardTop = hiding ? -1 : move.frame.bottom();
    QRectF bar = move.frame;
    if (hiding)
        bar.moveBottom(view->bounds().height());
    // The animation may finish after the bar is gone, so it holds only a guarded pointer to it.
    const QPointer<kit::View> replyBar = m_replyCommentView;
    kit::Animation::animate(
        this, move.duration,
        [replyBar, bar] {
            if (replyBar)
                replyBar->setFrame(bar);
        },
        [this, showing, hiding](bool) {
            kit::View *view = screenView();
            if (!view)
                return;
            if (showing) {
                // The mask is built once and reused on each later showing.
                if (!m_maskViewForReplyComment) {
                    m_maskViewForReplyComment = new kit::View(view->bounds());
                    m_maskViewForReplyComment->setBackgroundColor(Qt::transparent);
                    auto *tap = new kit::TapGestureRecognizer(
                        kit::guard(this, [this](kit::GestureRecognizer *) { maskViewTapAction(); }));
                    tap->attach(m_maskViewForReplyComment);
                }
                m_maskViewForReplyComment->setFrame(view->bounds());
                // Below the bar, so the field and button still take taps while the mask catches
                // the rest.
                view->insertSubviewBelow(m_maskViewForReplyComment, m_replyCommentView);
                m_maskViewForReplyComment->show();
            } else if (hiding && m_maskViewForReplyComment) {
                // The mask is only detached here; the destructor deletes it if it is still out of
                // the view.
                kit::View::removeFromSuperview(m_maskViewForReplyComment);
            }
        });
}
