#pragma once

#include "kit/http/Client.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/AttributedLabel.h"
#include "kit/text/Label.h"
#include "video/api/RetryBackoff.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace kit {
class Button;
class ViewController;
}

// The comments of one video as a screen's table shows them (the play and live screens): the pages
// of the site's list, the note "没有相关评论" over an empty list, the rows, the row being answered
// and the author's card. The screen stays the table's data source and delegate and hands this the
// rows of its comments; the comment bar (CommentBar) posts to it.
//
// A page loads at a time: load-more while one is on its way asks nothing more. A tap on a comment's
// text makes it the one answered, or ends the reply when it already is; a tap on a row ends it.
class CommentList : public QObject {
    Q_OBJECT
public:
    // Where the two screens differ.
    struct Options {
        // A failed page is asked for again, at most three times, waiting 1, 2 and 4 s (the play
        // screen); otherwise the failure is only told (the live screen).
        bool retryFailedPages = false;
        // An empty first page leaves the comments posted on the screen listed (the live screen);
        // otherwise it empties the list.
        bool emptyFirstPageKeepsPosted = false;
        // How far below the table's centre the note stands.
        double noteOffset = 50;
    };

    // The note goes into the table; toasts and the card page go over and from the screen.
    CommentList(kit::ViewController *screen, kit::TableView *table, Options options);
    ~CommentList() override;

    // The video whose comments are asked for.
    QString videoID() const { return m_videoID; }
    void setVideoID(const QString &videoID) { m_videoID = videoID; }
    // The screen's HUD, hidden when a page arrives or fails.
    void setHUD(kit::ProgressHUD *hud) { m_hud = hud; }
    // Whether the table shows the comments now (the play screen's other tab shows related videos):
    // while it does not, a page changes the list and leaves the table alone.
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // The comments loaded, in the site's order, those posted here on top.
    const QVariantList &commentArray() const { return m_commentArray; }
    // The page asked for next, from 1.
    int pageComment() const { return m_pageComment; }
    void setPageComment(int page) { m_pageComment = page; }
    // The row being answered; -1 for a plain comment.
    int currnetInputReplyRow() const { return m_currnetInputReplyRow; }
    kit::Label *noCommentTitle() const { return m_noCommentTitle; }
    // A page is on its way or due again.
    bool isLoading() const { return m_request.isActive() || m_retry.isWaiting(); }
    bool isWaitingToRetry() const { return m_retry.isWaiting(); }

    // Asks for the page pageComment anew; a page on its way is dropped.
    void loadCommentRequest();
    // The table's load-more: the next page, unless one is on its way (it stops the spinner when
    // it lands).
    void loadMore();
    // Another video: nothing listed until its first page (the next one asked for), no page on its
    // way, no note, no reply.
    void clear();
    // The note centred on the table, moved down; after the table's frame changed.
    void layoutNote();

    // The rows.
    int numberOfRows() const { return int(m_commentArray.size()); }
    double heightForRow(int row) const;
    kit::TableViewCell *cellForRow(kit::TableView *tableView, int row);
    // A tap on a row ends a reply.
    void didSelectRow(int row);

    // Reply mode. A tap on a comment's text starts a reply to it, or ends the reply when it is the
    // one being answered. Never follows the link.
    bool attributedLabelShouldFollowLink(kit::AttributedLabel *label, const QUrl &url);
    // Back to a plain comment, the table drawn again.
    void endReplyMode();
    // A comment the bar posted for videoID: back to a plain comment, and the comment on top when
    // the list is still that video's; the table is drawn again in a later turn.
    void insertPosted(const QVariant &comment, const QString &videoID);

    // A comment's avatar (its tag is the row): the author's card page.
    void showCommentUserList(kit::Button *sender);

Q_SIGNALS:
    // The row being answered changed; -1: back to a plain comment.
    void replyTargetChanged(int row);

private:
    void requestPage();
    void pageArrived(int page, const QVariant &reply);
    void pageFailed();
    void stopLoadMoreSpinner();
    void setReplyTarget(int row);

    QPointer<kit::ViewController> m_screen;
    QPointer<kit::TableView> m_table;
    QPointer<kit::ProgressHUD> m_hud;
    QPointer<kit::Label> m_noCommentTitle;
    Options m_options;
    QString m_videoID;
    bool m_shown = true;
    QVariantList m_commentArray;
    int m_pageComment = 1;
    int m_currnetInputReplyRow = -1;
    kit::http::RequestHandle m_request;
    RetryBackoff m_retry;
};
