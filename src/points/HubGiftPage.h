#pragma once

#include "kit/lists/TableView.h"
#include "kit/view/View.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class JFQ_FourViewController;

// The hub's gift page (tab 502): the user's gifts in the table tagged 601. The hub owns the page,
// puts its view in place as the hub's third page and asks requestGift() when a signed-in user
// chooses the gifts tab (after the login screen otherwise). Until the gifts are built the page
// shows an empty table.
class HubGiftPage : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int giftTableTag = 601;

    explicit HubGiftPage(JFQ_FourViewController *hub);
    ~HubGiftPage() override;

    // The hub's thirdView; made on first use.
    kit::View *view();
    kit::TableView *thirdTableView();
    QVariantList waitExchangeArr() const { return m_waitExchangeArr; }

    void requestGift();

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

private:
    QPointer<JFQ_FourViewController> m_hub;
    QPointer<kit::View> m_view;
    QPointer<kit::TableView> m_tableView;
    QVariantList m_waitExchangeArr;
};
