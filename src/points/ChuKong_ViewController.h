#pragma once

#include "kit/lists/TableView.h"
#include "kit/services/CocounionSDK.h"
#include "shell/UserNavViewController.h"

#include <QList>
#include <QPointer>

// The "cocounion" wall, scene "ChuKong_ViewController": the SDK's offers drawn in a table; a row
// shows the offer's first task in an alert, and taking it hands the task back to the SDK.
class ChuKong_ViewController : public UserNavViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public kit::CocounionOfferDataDelegate {
    Q_OBJECT
public:
    explicit ChuKong_ViewController(QObject *parent = nullptr);
    ~ChuKong_ViewController() override;

    void goBackNav(kit::Button *sender) override;

    // Loads the view.
    kit::TableView *tableView();
    QList<kit::CocounionOffer> marrItem() const { return m_marrItem; }
    // The task of the last detail that had one.
    kit::CocounionTask taskItem() const { return m_taskItem; }

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

    void offerListDidLoad(const QList<kit::CocounionOffer> &offers) override;
    void offerListDidFail(const QString &errorDescription) override;

protected:
    void viewDidLoad() override;

private:
    void detailDidLoad(const kit::CocounionOfferDetail &detail, const QString &errorDescription);

    QPointer<kit::TableView> m_tableView;
    QList<kit::CocounionOffer> m_marrItem;
    kit::CocounionTask m_taskItem;
};
