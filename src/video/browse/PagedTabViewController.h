#pragma once

#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "shell/TabRootViewController.h"
#include "video/browse/EmbeddedListViewController.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

// The paging the table and hero tabs share around the list they embed: the next page to ask for,
// the pull-to-refresh marker, the "加载中" HUD, and what a page reply does to the rows. A page is
// urlString + number + ".html" through the shared GET service. Only the newest load counts: a
// load started while another is on its way (a pull during a load-more) cancels the older one, so
// its late reply can neither replace nor double the rows.
class PagedTabViewController : public TabRootViewController {
    Q_OBJECT
public:
    // isRefresh: a pull's load is on its way, or its reply has been handled.
    static constexpr int refreshLoading = 22;
    static constexpr int refreshHandled = 11;

    int page() const { return m_page; }
    int refreshMarker() const { return m_isRefresh; }
    // Every row loaded so far, in page order.
    QVariantList dataArray() const { return m_dataArray; }
    kit::ProgressHUD *HUD() const { return m_HUD; }
    bool isLoading() const { return m_pending.isActive(); }

    // Asks for page `page`, with the HUD.
    virtual void loadDataSource();
    void isRefresh(int marker) { m_isRefresh = marker; }

protected:
    explicit PagedTabViewController(QObject *parent = nullptr);

    // Makes the HUD; subclasses then embed their list, set up the bar and call startPaging().
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The rows of a page reply; empty for the end of the list or a reply of another shape.
    virtual QVariantList listOfReply(const QVariant &reply) const = 0;
    // After a page's rows were taken (firstPage: they replaced the rows), for what else the page
    // brings.
    virtual void tookRows(const QVariant &reply, bool firstPage);
    // Hands the rows to the list and reloads it.
    virtual void showRows();

    // Puts the list's view over the screen, above the HUD, as a child whose pulls run this paging.
    void embedList(EmbeddedListViewController *list);
    // The list's view to the screen's bounds.
    void fitList();

    // The first load, from page 1.
    void startPaging();
    // A pull-to-refresh: page 1 again, marked.
    void refreshFromFirstPage();
    // Sends the request for page `page` without the HUD.
    void requestPage();

private:
    void pageArrived(const QVariant &reply);
    void pageFailed();

    QVariantList m_dataArray;
    int m_page = 1;
    int m_isRefresh = 0;
    QPointer<kit::ProgressHUD> m_HUD;
    QPointer<EmbeddedListViewController> m_list;
    kit::http::RequestHandle m_pending;
};
