#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/http/Reachability.h"
#include "kit/lists/ScrollView.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QVariantList>

#include <functional>

// What the lists that the paging tabs embed have in common: the rows the host hands them, the
// pull-to-refresh and load-more controls that run the host's handlers, and the note about the
// connection on start and on every change.
class EmbeddedListViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit EmbeddedListViewController(QObject *parent = nullptr);

    QVariantList dataArray() const { return m_dataArray; }
    void setDataArray(const QVariantList &rows) { m_dataArray = rows; }
    // Read once, when the view loads.
    bool disablePullRefresh = false;
    bool disablePullLoadMore = false;
    std::function<void()> refreshHandler;
    std::function<void()> loadMoreHandler;

    kit::RefreshControl *refreshC() const { return m_refreshC; }

    // Stops the load-more spinner, ends refreshing and draws the rows again.
    void reloadData();
    // Stops the load-more spinner only, so that the next drag to the end asks again.
    void stopLoadingMore();
    void checkNetWork(kit::Reachability::Status status);
    // A change is told by one list only: the first on screen to hear of it.
    void changeNetwork(const kit::Notification &notification);
    // With a refresh handler: runs it and ends refreshing at once (the rows change with the reply).
    void dropViewDidBeginRefreshing(kit::RefreshControl *control);

protected:
    // The list's own view; null before the view loads.
    virtual kit::ScrollView *listView() const = 0;
    virtual void reloadList() = 0;

    // The controls the two flags allow, on the list's view.
    void attachPullControls();
    // Observes the connection's changes and tells the current state.
    void watchNetWork();

    QVariantList m_dataArray;

private:
    QPointer<kit::RefreshControl> m_refreshC;
    kit::ObserverToken m_reachabilityObserver;
};
