#pragma once

#include "kit/lists/TableView.h"
#include "kit/services/DomobSDK.h"
#include "shell/UserNavViewController.h"

#include <QList>
#include <QPointer>

// The "domob" wall: the SDK's ads drawn in a table of code-built rows, each tap handed back to the
// SDK, and reports of what was shown and for how long. Made in code, a new one (and a new SDK
// manager) on every opening.
class DuoMengViewController : public UserNavViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public kit::DomobManagerDelegate {
    Q_OBJECT
public:
    explicit DuoMengViewController(QObject *parent = nullptr);
    ~DuoMengViewController() override;

    void requestAdList();
    void goBackNav(kit::Button *sender) override;

    kit::TableView *tableView() const { return m_tableView; }
    kit::DomobManager *manager() const { return m_manager; }
    QList<kit::DomobAd> list() const { return m_list; }
    QList<kit::DomobAd> bareList() const { return m_bareList; }
    // The opening time in milliseconds since 1970.
    double presentTS() const { return m_presentTS; }

    int numberOfSectionsInTableView(kit::TableView *tableView) override;
    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

    void adListDidLoad(const QList<kit::DomobAd> &list, const QList<kit::DomobAd> &bareList) override;
    void extendedInfoDidLoad(const QList<kit::DomobExtendedInfo> &info) override;
    void noMoreAds() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::DomobManager> m_manager;
    QList<kit::DomobAd> m_list;
    QList<kit::DomobAd> m_bareList;
    double m_presentTS = 0;
};
