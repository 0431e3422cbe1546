#pragma once

#include "video/browse/PagedTabViewController.h"
#include "video/browse/TableListViewController.h"

#include <QPointer>

// A tab of the live, specials or users list (the tab entry's type is its cellType): the paging
// host around an embedded TableListViewController.
class HomeTableViewController : public PagedTabViewController {
    Q_OBJECT
public:

    explicit HomeTableViewController(QObject *parent = nullptr);

    TableListViewController *tableListViewController() const { return m_tableListViewController; }
    SelectionRewrite selectionRewrite() const override { return SelectionRewrite::Table; }

protected:
    void viewDidLoad() override;
    QVariantList listOfReply(const QVariant &reply) const override;

private:
    QPointer<TableListViewController> m_tableListViewController;
};
