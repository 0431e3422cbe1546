#pragma once

#include "exchange/MallExchange.h"
#include "exchange/MallGrid.h"
#include "kit/controls/Button.h"
#include "kit/lists/CollectionView.h"
#include "kit/text/Label.h"
#include "kit/view/View.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class JFQ_FourViewController;

// The hub's mall page (tab 501): the grid of items, 30 to a page, and the exchange, as the mall
// screen has them but with the hub's balance, HUD and texts ("豆豆"). The hub owns the page, puts
// its view in place as its second page, gives the grid its pull-to-refresh and load-more, and asks
// page 0 when the mall tab is chosen.
//
// A page reply with exchange time buckets covers the grid with noExchangeTitle, one label per
// bucket, unless now lies inside one of them; the labels of an earlier reply go first.
class HubMallPage : public QObject {
    Q_OBJECT
public:
    static constexpr int itemsInPage = MallRules::itemsInPage;

    explicit HubMallPage(JFQ_FourViewController *hub);
    ~HubMallPage() override;

    // The hub's secondView; made on first use.
    kit::View *view();
    kit::CollectionView *secondCollectionView();
    kit::View *noExchangeTitle();
    kit::Button *emptyRefreshButton();
    MallExchange *exchange();
    QVariantList itemsArray() const;
    // The labels of the time buckets now on noExchangeTitle, in bucket order.
    QList<kit::Label *> timeBucketLabels() const;
    bool isLoading() const;

    // Asks a page (zero-based). On the reply, success or failure, it tells the hub through
    // itemsPageRequestDidFinish(), which ends a pull-to-refresh.
    void requestItemsForPageIndex(int pageIndex);
    void actionForExchangeButton(kit::Button *sender);
    void actionForButtonOfDialog(kit::Button *sender);
    void actionForConfirmButton(kit::Button *sender);
    void actionForEmptyRefreshButton(kit::Button *sender);

    // A bucket's label, "<name>:<HH:mm>-<HH:mm>" in the device's time zone, and whether now lies
    // strictly between its start and its end.
    static QString timeBucketText(const QVariant &bucket);
    static bool isInTimeBucket(const QVariant &bucket, const QDateTime &now);

private:
    void build();
    void bringGridToFront();
    void applyTimeBuckets(const QVariant &reply);

    QPointer<JFQ_FourViewController> m_hub;
    QPointer<kit::View> m_view;
    QPointer<kit::CollectionView> m_collectionView;
    QPointer<kit::View> m_noExchangeTitle;
    QPointer<kit::Button> m_emptyRefreshButton;
    QList<QPointer<kit::Label>> m_bucketLabels;
    MallGrid *m_grid = nullptr;
    MallExchange *m_exchange = nullptr;
};
