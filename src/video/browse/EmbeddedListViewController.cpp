#include "video/browse/EmbeddedListViewController.h"

#include "shell/NetworkNotice.h"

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
    checkNetWork(kit::Reachability::instance().status());
}

void EmbeddedListViewController::reloadData()
{
    kit::ScrollView *list = listView();
    if (!list)
        return;
    if (kit::LoadMoreControl *loadMore = list->loadMoreControl())
        loadMore->stopAnimating();
    if (m_refreshC)
        m_refreshC->endRefreshing();
    reloadList();
}

void EmbeddedListViewController::checkNetWork(kit::Reachability::Status status)
{
    NetworkNotice::checkNetWork(view(), status);
}

void EmbeddedListViewController::changeNetwork(const kit::Notification &notification)
{
    Q_UNUSED(notification)
    checkNetWork(kit::Reachability::instance().status());
}

void EmbeddedListViewController::dropViewDidBeginRefreshing(kit::RefreshControl *control)
{
    if (!refreshHandler)
        return;
    refreshHandler();
    if (control)
        control->endRefreshing();
}
