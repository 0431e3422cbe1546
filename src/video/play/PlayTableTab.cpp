/*
 * Default behaviour for a play-screen table tab. Load-more only stops the table's spinner, every
 * row uses the table's standard height, and each row is a blank cell. Subclasses override what
 * they need.
 */
#include "video/play/PlayTableTab.h"

#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/TableView.h"
#include "video/play/MyVideoPlayController.h"

using namespace Qt::StringLiterals;

void PlayTableTab::loadMore()
{
    // Left spinning, the control would never ask again.
    if (kit::TableView *table = m_screen->rootTableView())
        if (kit::LoadMoreControl *control = table->loadMoreControl())
            control->stopAnimating();
}

double PlayTableTab::heightForRow(kit::TableView *tableView, int)
{
    return tableView->rowHeight();
}

kit::TableViewCell *PlayTableTab::cellForRow(kit::TableView *tableView, int)
{
    static const QString identifier = u"PlayTableTabBlank"_s;
    // All blank cells share one identifier, so a blank dequeued for one tab can serve any tab.
    if (kit::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier))
        return cell;
    return new kit::TableViewCell(kit::TableViewCell::Style::Default, identifier);
}
