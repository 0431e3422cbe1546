/*
 * Gives each embedded list its pull-to-refresh and load-more controls and its connection notice.
 * Subclasses call attachPullControls and watchNetWork once their list view exists. The controls
 * then call the host-set refreshHandler and loadMoreHandler, and reloadData ends both controls'
 * animations before the subclass's reloadList draws the rows. Every list hears connection changes
 * through the notification center, and a ToldChange record for each context lets only the first
 * on-screen list show the notice for a given status.
 */
#include "video/browse/EmbeddedListViewController.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "shell/NetworkNotice.h"

#include <optional>

namespace {

// A change is told once in a run (the current context), by the first list on screen that hears of
// it; the mark goes in the next turn, once every list has heard the same post.
struct ToldChange {
    std::optional<kit::Reachability::Status> status;
};

std::optional<kit::Reachability::Status> &toldChange()
{
    // There is one record for each kit::Context, shared by all lists in it. It starts empty, so
    // the first change heard is told.
    return kit::Context::current().service<ToldChange>().status;
}

} // namespace

EmbeddedListViewController::EmbeddedListViewController(QObject *parent) : kit::ViewController(parent) {}

void EmbeddedListViewController::attachPullControls()
{
    kit::ScrollView *list = listView();
    if (!list)
        return;
    if (!disablePullRefresh) {
        m_refreshC = new kit::RefreshControl(list);
        connect(m_refreshC, &kit::RefreshControl::valueChanged, this,
                [this] { dropViewDidBeginRefreshing(m_refreshC); });
    }
    if (!disablePullLoadMore) {
        auto *loadMore = new kit::LoadMoreControl(list);
        connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] {
            if (loadMoreHandler)
                loadMoreHandler();
        });
    }
}

void EmbeddedListViewController::watchNetWork()
{
    m_reachabilityObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::Reachability::changedNotification, [this](const kit::Notification &note) { changeNetwork(note); });
    // Tells the current status at once, without passing through the once-per-change filter in
    // changeNetwork.
    checkNetWork(kit::Reachability::instance().status());
}

void EmbeddedListViewController::reloadData()
{
    kit::ScrollView *list = listView();
    if (!list)
        return;
    stopLoadingMore();
    if (m_refreshC)
        m_refreshC->endRefreshing();
    reloadList();
}

void EmbeddedListViewController::stopLoadingMore()
{
    if (kit::ScrollView *list = listView(); list && list->loadMoreControl())
        list->loadMoreControl()->stopAnimating();
}

void EmbeddedListViewController::checkNetWork(kit::Reachability::Status status)
{
    NetworkNotice::checkNetWork(view(), status);
}

void EmbeddedListViewController::changeNetwork(const kit::Notification &notification)
{
    Q_UNUSED(notification)
    if (!isOnScreen() || !view()->isVisible())
        return;
    const kit::Reachability::Status status = kit::Reachability::instance().status();
    std::optional<kit::Reachability::Status> &told = toldChange();
    // Another list has already told this status in this turn. For example, three visible lists
    // hearing the same post show one notice.
    if (told == status)
        return;
    told = status;
    // The mark is cleared on a later turn of the main loop, so a later change back to the same
    // status is told again. The exists check skips the reset if the context is gone by then.
    kit::mainAsync([] {
        if (kit::Context::exists())
            toldChange().reset();
    });
    checkNetWork(status);
}

void EmbeddedListViewController::dropViewDidBeginRefreshing(kit::RefreshControl *control)
{
    if (!refreshHandler)
        return;
    refreshHandler();
    // Refreshing ends as soon as the handler returns, even if the request the handler started is
    // still running.
    if (control)
        control->endRefreshing();
}
