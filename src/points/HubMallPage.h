#pragma once

#include "kit/lists/CollectionView.h"
#include "kit/view/View.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class JFQ_FourViewController;

// The hub's mall page (tab 501): its grid of items, paging, time buckets and exchange. The hub owns
// the page, puts its view in place as the hub's second page, gives the grid its pull-to-refresh and
// load-more, and asks page 0 when the mall tab is chosen. Until the mall is built the page shows an
// empty grid and answers every page request at once with no items.
class HubMallPage : public QObject, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr int itemsInPage = 30;

    explicit HubMallPage(JFQ_FourViewController *hub);
    ~HubMallPage() override;

    // The hub's secondView; made on first use.
    kit::View *view();
    kit::CollectionView *secondCollectionView();
    QVariantList itemsArray() const { return m_itemsArray; }

    // Asks a page (zero-based). On the reply, success or failure, it tells the hub through
    // itemsPageRequestDidFinish(), which ends a pull-to-refresh.
    void requestItemsForPageIndex(int pageIndex);

    int numberOfItemsInSection(kit::CollectionView *collectionView, int section) override;
    kit::CollectionViewCell *cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                    const kit::IndexPath &indexPath) override;

private:
    QPointer<JFQ_FourViewController> m_hub;
    QPointer<kit::View> m_view;
    QPointer<kit::CollectionView> m_collectionView;
    QVariantList m_itemsArray;
};
