#include "points/HubGiftPage.h"

#include "points/JFQ_FourViewController.h"

HubGiftPage::HubGiftPage(JFQ_FourViewController *hub) : QObject(hub), m_hub(hub) {}

HubGiftPage::~HubGiftPage() = default;

kit::View *HubGiftPage::view()
{
    if (!m_view) {
        m_view = new kit::View;
        m_view->setBackgroundColor(Qt::white);
        m_tableView = new kit::TableView(m_view);
        m_tableView->setTag(giftTableTag);
        kit::setAutoresizingMask(m_tableView, kit::FlexibleWidth | kit::FlexibleHeight);
        m_tableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
    }
    return m_view;
}

kit::TableView *HubGiftPage::thirdTableView()
{
    view();
    return m_tableView;
}

void HubGiftPage::requestGift() {}

int HubGiftPage::numberOfRowsInSection(kit::TableView *, int)
{
    return int(m_waitExchangeArr.size());
}

kit::TableViewCell *HubGiftPage::cellForRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    return new kit::TableViewCell;
}
