#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/Toast.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/play/MyVideoPlayController.h"
#include "video/play/PlayCommentsTab.h"
#include "video/play/PlayRelatedTab.h"
#include "video/play/RecommendUserCell.h"


using namespace Qt::StringLiterals;

// Comments.

void PlayCommentsTab::load()
{
    screen()->loadCommentRequest();
}

void PlayCommentsTab::loadMore()
{
    // The page on its way stops the spinner when it lands.
    if (!screen()->isLoadingComments())
        screen()->loadCommentRequest();
}

double PlayCommentsTab::heightForRow(kit::TableView *, int row)
{
    const QVariantList &comments = screen()->commentArray();
    if (row < 0 || row >= comments.size())
        return screen()->emptyListRowHeight();
    return CommentTableViewCell::heightForComment(kit::mapValue(comments.at(row)));
}

kit::TableViewCell *PlayCommentsTab::cellForRow(kit::TableView *tableView, int row)
{
    auto *cell = tableView->dequeueReusableCell<CommentTableViewCell>(CommentTableViewCell::reuseIdentifier);
    if (!cell)
        cell = new CommentTableViewCell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
    MyVideoPlayController *host = screen();
    cell->fillWithComment(kit::mapValue(host->commentArray().value(row)), row, host->currnetInputReplyRow());
    cell->userBtn()->addTarget(host, &MyVideoPlayController::showCommentUserList);
    cell->userRemark()->setShouldFollowLink(kit::guard(host, [host](kit::AttributedLabel *label, const QUrl &url) {
        return host->attributedLabelShouldFollowLink(label, url);
    }));
    return cell;
}

void PlayCommentsTab::didSelectRow(kit::TableView *, int)
{
    screen()->endReplyMode();
}

// Related videos.

void PlayRelatedTab::load()
{
    screen()->loadMoreRelateVideo();
}

void PlayRelatedTab::loadMore()
{
    kit::Toast::show(screen()->view(), u"到底啦！"_s, 1.0, kit::Toast::Position::Bottom);
    PlayTableTab::loadMore();
    screen()->rootTableView()->reloadData();
}

double PlayRelatedTab::heightForRow(kit::TableView *, int)
{
    if (screen()->moreRelatedArray().isEmpty())
        return screen()->emptyListRowHeight();
    return RecommendUserCell::kRowHeight;
}

kit::TableViewCell *PlayRelatedTab::cellForRow(kit::TableView *tableView, int row)
{
    auto *cell = tableView->dequeueReusableCell<RecommendUserCell>(RecommendUserCell::reuseIdentifier);
    if (!cell)
        cell = new RecommendUserCell(kit::TableViewCell::Style::Default, RecommendUserCell::reuseIdentifier);
    cell->fillWithVideo(kit::mapValue(screen()->moreRelatedArray().value(row)));
    return cell;
}

void PlayRelatedTab::didSelectRow(kit::TableView *, int row)
{
    screen()->openRelatedVideo(row);
}
