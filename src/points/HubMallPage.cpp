#include "points/HubMallPage.h"

#include "kit/core/Clock.h"
#include "points/JFQ_FourViewController.h"

using namespace Qt::StringLiterals;

HubMallPage::HubMallPage(JFQ_FourViewController *hub) : QObject(hub), m_hub(hub) {}

HubMallPage::~HubMallPage() = default;

kit::View *HubMallPage::view()
{
    if (!m_view) {
        m_view = new kit::View;
        m_view->setBackgroundColor(Qt::white);
        m_collectionView = new kit::CollectionView(m_view);
        kit::setAutoresizingMask(m_collectionView, kit::FlexibleWidth | kit::FlexibleHeight);
        m_collectionView->setBackgroundColor(Qt::white);
        m_collectionView->setDataSource(this);
        m_collectionView->setDelegate(this);
    }
    return m_view;
}

kit::CollectionView *HubMallPage::secondCollectionView()
{
    view();
    return m_collectionView;
}

void HubMallPage::requestItemsForPageIndex(int pageIndex)
{
    Q_UNUSED(pageIndex)
    if (!m_hub)
        return;
    m_hub->setRequestItemsForPageIndexDone(false);
    kit::mainAsync(this, [this] {
        if (m_hub)
            m_hub->itemsPageRequestDidFinish();
    });
}

int HubMallPage::numberOfItemsInSection(kit::CollectionView *, int)
{
    return int(m_itemsArray.size());
}

kit::CollectionViewCell *HubMallPage::cellForItemAtIndexPath(kit::CollectionView *, const kit::IndexPath &)
{
    return new kit::CollectionViewCell;
}
