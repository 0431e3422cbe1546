#include "video/browse/HomeTableViewController.h"

#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

const QString HomeTableViewController::sceneName = u"HomeTableViewController"_s;

HomeTableViewController::HomeTableViewController(QObject *parent) : PagedTabViewController(parent) {}

void HomeTableViewController::viewDidLoad()
{
    PagedTabViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_tableListViewController = instantiateList<TableListViewController>(TableListViewController::sceneName);
    m_tableListViewController->setCellType(cellType());
    embedList(m_tableListViewController);
    setUpTabRootBar();
    startPaging();
}

QVariantList HomeTableViewController::listOfReply(const QVariant &reply) const
{
    const QString key = TableListViewController::listKey(cellType());
    return key.isEmpty() ? QVariantList() : kit::listValue(kit::valueAt(reply, key));
}
