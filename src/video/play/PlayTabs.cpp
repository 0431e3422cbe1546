/*
 * Implements both play-screen tabs over data the screen owns. The comments tab forwards loading,
 * paging, heights, cells and selection to the screen's CommentList. The related tab reads
 * moreRelatedArray, builds RecommendUserCells from its entries, and asks the screen to open the
 * tapped video. Both tabs use the screen's empty-list height when a row has nothing behind it.
 */
#include "kit/core/Value.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/Toast.h"
#include "video/play/MyVideoPlayController.h"
#include "video/play/PlayCommentsTab.h"
#include "video/play/PlayRelatedTab.h"
#include "video/play/RecommendUserCell.h"

using namespace Qt::StringLiterals;

// Comments.

void PlayCommentsTab::load()
{
    screen()->comments()->loadCommentRequest();
}

void PlayCommentsTab::loadMore()
{
    screen()->comments()->loadMore();
}

double PlayCommentsTab::heightForRow(kit::TableView *, int row)
{
    CommentList *comments = screen()->comments();
    // Rows outside the comment count never reach the list. They take the screen's empty-list
    // height instead.
    if (row < 0 || row >= comments->numberOfRows())
        return screen()->emptyListRowHeight();
    return comments->heightForRow(row);
}

kit::TableViewCell *PlayCommentsTab::cellForRow(kit::TableView *tableView, int row)
{
    return screen()->comments()->cellForRow(tableView, row);
}

void PlayCommentsTab::didSelectRow(kit::TableView *, int row)
{
    screen()->comments()->didSelectRow(row);
}

// Related videos.

void PlayRelatedTab::load()
{
    screen()->loadMoreRelateVideo();
}

void PlayRelatedTab::loadMore()
{
    // The related list has no further page. The toast says so, the base class stops the spinner,
    // and the table reloads.
    kit::Toast::show(screen()->view(), u"到底啦！"_s, 1.0, kit::Toast::Position::Bottom);
    PlayTableTab::loadMore();
    screen()->rootTableView()->reloadData();
}

double PlayRelatedTab::heightForRow(kit::TableView *, int)
{
    // An empty list gives every row the empty-list height; otherwise each row is a fixed 90 high.
    if (screen()->moreRelatedArray().isEmpty())
        return screen()->emptyListRowHeight();
    return RecommendUserCell::kRowHeight;
}

kit::TableViewCell *PlayRelatedTab::cellForRow(kit::TableView *tableView, int row)
{
    auto *cell = tableView->dequeueReusableCell<RecommendUserCell>(RecommendUserCell::reuseIdentifier);
    if (!cell)
        cell = new RecommendUserCell(kit::TableViewCell::Style::Default, RecommendUserCell::reuseIdentifier);
    // QVariantList::value returns an invalid QVariant for a row past the end, instead of indexing
    // out of range.
    cell->fillWithVideo(kit::mapValue(screen()->moreRelatedArray().value(row)));
    return cell;
}

void PlayRelatedTab::didSelectRow(kit::TableView *, int row)
{
    screen()->openRelatedVideo(row);
}
