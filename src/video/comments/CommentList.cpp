/*
 * Loads a video's comments page by page, keeps them in m_commentArray and gives the screen's table
 * its rows, heights and cells. requestPage asks for m_pageComment. pageArrived adds the page and
 * moves m_pageComment on only when the page held entries. pageFailed may schedule the same page
 * again through m_retry. The row being answered lives in m_currnetInputReplyRow and changes only
 * through setReplyTarget, which emits replyTargetChanged; each reload refills the cells with it.
 * m_shown decides whether a page that arrives touches the table.
 */
#include "video/comments/CommentList.h"

#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/ViewController.h"
#include "kit/view/Fonts.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/comments/UserCard.h"

using namespace Qt::StringLiterals;

CommentList::CommentList(kit::ViewController *screen, kit::TableView *table, Options options)
    : QObject(screen), m_screen(screen), m_table(table), m_options(options)
{
    // The note starts hidden; pageArrived shows it only for an empty first page while the table
    // shows the comments.
    m_noCommentTitle = new kit::Label;
    m_noCommentTitle->setText(u"没有相关评论"_s);
    m_noCommentTitle->setTextColor(QColor(166, 168, 168));
    m_noCommentTitle->setFont(kit::font(u"Helvetica-Bold"_s, 23));
    m_noCommentTitle->setTextAlignment(Qt::AlignHCenter);
    m_noCommentTitle->setHidden(true);
    m_table->addSubview(m_noCommentTitle);
    layoutNote();
}

CommentList::~CommentList() = default;

void CommentList::layoutNote()
{
    if (!m_table || !m_noCommentTitle)
        return;
    // Example: bounds of 320 x 400 centre at (160, 200); with noteOffset 50 the frame is (85,
    // 239.5, 150, 21), whose centre stands 50 below the table's centre.
    const QPointF centre = m_table->bounds().center();
    m_noCommentTitle->setFrame(QRectF(centre.x() - 75, centre.y() - 10.5 + m_options.noteOffset, 150, 21));
}

// Pages.

void CommentList::loadCommentRequest()
{
    // A fresh load resets the backoff, while a retry calls requestPage directly and keeps its
    // count.
    m_retry.reset();
    requestPage();
}

void CommentList::loadMore()
{
    if (!isLoading())
        loadCommentRequest();
}

void CommentList::requestPage()
{
    // Both are cancelled so a pending retry cannot fire a second request and an older reply cannot
    // land after this one.
    m_retry.cancel();
    m_request.cancel();
    // The page is captured so the reply is handled as the page asked for, even if setPageComment
    // changes the counter meanwhile.
    const int page = m_pageComment;
    m_request = VideoPlayerViewRequestModel::requestVideoCommentWithVideoId(
        this, m_videoID, page,
        [this, page](const QVariant &reply) {
            m_retry.reset();
            pageArrived(page, reply);
        },
        [this](const kit::http::Error &) { pageFailed(); });
}

void CommentList::pageArrived(int page, const QVariant &reply)
{
    if (m_hud)
        m_hud->hide(true);
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"list"_s));
    // The rows the table shows of the list before this page.
    const int shownRows =
        m_shown && m_table->numberOfRowsInSection(0) == m_commentArray.size() ? int(m_commentArray.size()) : -1;
    if (!list.isEmpty()) {
        // Page 1 replaces the list; later pages append.
        if (page == 1)
            m_commentArray.clear();
        m_commentArray.append(list);
        m_pageComment = page + 1;
        m_noCommentTitle->setHidden(true);
    } else if (page != 1) {
        // An empty later page is the end; the counter stays, so the next load-more asks for that
        // page again.
        kit::Toast::show(m_screen->view(), u"到底啦！"_s, 1.0, kit::Toast::Position::Bottom);
    } else {
        // Only the comments go: what another tab shows stays.
        if (!m_options.emptyFirstPageKeepsPosted)
            m_commentArray.clear();
        m_noCommentTitle->setHidden(!m_shown);
        m_table->reloadData();
    }
    if (m_shown) {
        stopLoadMoreSpinner();
        // A next page only adds rows after those shown: they keep their heights and cells, so the
        // page costs what its own rows cost however long the list has grown.
        if (page != 1 && !list.isEmpty() && shownRows > 0)
            m_table->reloadRowsFrom(kit::IndexPath(0, shownRows));
        else
            m_table->reloadData();
    }
}

void CommentList::pageFailed()
{
    if (m_hud)
        m_hud->hide(true);
    kit::Toast::show(m_screen->view(), u"加载失败"_s, 2.0, kit::Toast::Position::Bottom);
    // The page is not advanced: load-more, or a retry, asks for it again.
    const bool again = m_options.retryFailedPages && m_retry.schedule(this, [this] { requestPage(); });
    // Left spinning, the control would never ask again.
    if (!again)
        stopLoadMoreSpinner();
}

void CommentList::stopLoadMoreSpinner()
{
    if (kit::LoadMoreControl *control = m_table ? m_table->loadMoreControl() : nullptr)
        control->stopAnimating();
}

void CommentList::clear()
{
    // Cancelled first so no late page of the old video refills the list.
    m_request.cancel();
    m_retry.cancel();
    stopLoadMoreSpinner();
    m_commentArray.clear();
    m_pageComment = 1;
    m_noCommentTitle->setHidden(true);
    // Also emits -1 and reloads the table.
    endReplyMode();
}

// Rows.

double CommentList::heightForRow(int row) const
{
    return CommentTableViewCell::heightForComment(kit::mapValue(m_commentArray.value(row)));
}

kit::TableViewCell *CommentList::cellForRow(kit::TableView *tableView, int row)
{
    auto *cell = tableView->dequeueReusableCell<CommentTableViewCell>(CommentTableViewCell::reuseIdentifier);
    if (!cell)
        cell = new CommentTableViewCell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
    // The reply row is passed so the answered row is drawn orange.
    cell->fillWithComment(kit::mapValue(m_commentArray.value(row)), row, m_currnetInputReplyRow);
    cell->userBtn()->addTarget(this, &CommentList::showCommentUserList);
    cell->userRemark()->setShouldFollowLink(kit::guard(this, [this](kit::AttributedLabel *label, const QUrl &url) {
        return attributedLabelShouldFollowLink(label, url);
    }));
    return cell;
}

void CommentList::didSelectRow(int row)
{
    Q_UNUSED(row)
    endReplyMode();
}

// Reply mode.

bool CommentList::attributedLabelShouldFollowLink(kit::AttributedLabel *label, const QUrl &url)
{
    Q_UNUSED(url)
    const int row = label ? label->tag() : -1;
    if (!m_shown || row < 0 || row >= m_commentArray.size())
        return false;
    if (row == m_currnetInputReplyRow) {
        endReplyMode();
        return false;
    }
    // Always returns false, so the link is never followed; the reload redraws the new answered
    // row.
    setReplyTarget(row);
    m_table->reloadData();
    return false;
}

void CommentList::endReplyMode()
{
    setReplyTarget(-1);
    m_table->reloadData();
}

void CommentList::setReplyTarget(int row)
{
    m_currnetInputReplyRow = row;
    Q_EMIT replyTargetChanged(row);
}

void CommentList::insertPosted(const QVariant &comment, const QString &videoID)
{
    // Reply mode ends whatever video the post was for.
    setReplyTarget(-1);
    // A post for the video shown before another was opened belongs to no list shown now.
    if (videoID == m_videoID) {
        // The newest goes on top, which shifts every row by one; the reply target was cleared
        // above.
        m_commentArray.prepend(comment);
        m_noCommentTitle->setHidden(true);
    }
    // m_table is checked because the table may be gone by the later turn.
    kit::mainAsync(this, [this] {
        if (m_table)
            m_table->reloadData();
    });
}

// The author's card.

void CommentList::showCommentUserList(kit::Button *sender)
{
    // The button's tag is the row set by fillWithComment.
    const int row = sender ? sender->tag() : -1;
    if (row < 0 || row >= m_commentArray.size())
        return;
    const QVariantMap comment = kit::mapValue(m_commentArray.at(row));
    UserCard::open(m_screen, comment.value(u"bid"_s), kit::stringValue(comment.value(u"nick"_s)));
}
