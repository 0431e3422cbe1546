#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/text/TextField.h"
#include "kit/view/View.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kit {
class ViewController;
}

class CommentList;
class PlaybackLoginGate;

// The comment bar under a comment list (the play and live screens): the input on a white rounded
// ground and the orange send button, "评论" for a comment and "回复" while a comment of the list is
// answered. It posts what is typed about the screen's video, behind the login (playback pauses
// around it), and hands the posted comment to the list. It rides on the keyboard, with a clear mask
// under it over the screen that puts the keyboard away when tapped.
//
// An empty text is refused, so is a post before the video's detail arrived, and one post is on its
// way at a time (the send button is disabled meanwhile, and the return key sends nothing either).
class CommentBar : public QObject {
    Q_OBJECT
public:
    static constexpr double height = 44;

    // Where the two screens differ.
    struct Options {
        // A posted comment sends the usage event "user_comment" with the user's id (the play screen).
        bool sendsAnalytics = false;
    };

    // The bar goes across the bottom of the screen's view. video answers the detail a post refers
    // to, or nothing before it arrived; the list is the one the bar answers and posts to.
    CommentBar(kit::ViewController *screen, CommentList *list, PlaybackLoginGate *login,
               std::function<std::optional<QVariantMap>()> video, Options options);
    ~CommentBar() override;

    kit::View *replyCommentView() const { return m_replyCommentView; }
    kit::ImageView *replyCommentInputBGImageView() const { return m_replyCommentInputBGImageView; }
    kit::TextField *replyCommentInputTextField() const { return m_replyCommentInputTextField; }
    kit::Button *replyCommentSendButton() const { return m_replyCommentSendButton; }
    // The mask under the bar while the keyboard is up; made on first need.
    kit::View *maskViewForReplyComment() const { return m_maskViewForReplyComment; }

    // A post is on its way.
    bool isPostingComment() const { return m_isPostingComment; }
    // The reply and the text of the last post sent, until it succeeds.
    int lastInputReplyRow() const { return m_lastInputReplyRow; }
    QString lastInputString() const { return m_lastInputString; }

    // The send button, and the return key.
    void replyCommentSendButtonAction(kit::Button *sender = nullptr);
    bool textFieldShouldReturn(kit::TextField *textField);
    // Sends the text as a comment, or as a reply to the list's comment being answered.
    void requestForReplyComment(const QString &text);

    // The keyboard's notifications, heard for the screen: the screen's own removal of its
    // observers ends them too (as it goes, or leaves for another screen).
    void observeKeyboard();
    void inputKeyboardWillShow(const kit::Notification &notification);
    void inputKeyboardWillChangeFrame(const kit::Notification &notification);
    void inputKeyboardWillHide(const kit::Notification &notification);
    void maskViewTapAction();

    // The bar's frame for a keyboard notification: its bottom edge on the keyboard's top edge in
    // screenView's coordinates, never below screenView; and the keyboard's animation duration.
    struct Move {
        QRectF frame;
        double duration = 0;
    };
    static Move onKeyboard(const QWidget *screenView, const kit::Notification &notification);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layout();
    void showReplyTarget(int row);
    void keyboardMoves(const kit::Notification &notification, bool showing, bool hiding);
    void commentPosted(const QVariant &reply, bool isReply, const QString &videoID);
    kit::View *screenView() const;

    QPointer<kit::ViewController> m_screen;
    const QObject *m_filteredView = nullptr;
    QPointer<CommentList> m_list;
    QPointer<PlaybackLoginGate> m_login;
    std::function<std::optional<QVariantMap>()> m_video;
    Options m_options;

    QPointer<kit::View> m_replyCommentView;
    QPointer<kit::ImageView> m_replyCommentInputBGImageView;
    QPointer<kit::TextField> m_replyCommentInputTextField;
    QPointer<kit::Button> m_replyCommentSendButton;
    QPointer<kit::View> m_maskViewForReplyComment;

    bool m_isPostingComment = false;
    int m_lastInputReplyRow = -1;
    QString m_lastInputString;
    // The keyboard's top edge in the screen's view while it is up; -1 while it is down.
    double m_keyboardTop = -1;
    kit::http::RequestHandle m_postRequest;
};
