/*
 * Hosts one table tab. It embeds a TableListViewController set to this tab's cellType and takes
 * each page's rows from the reply key that this cell type names. Paging, the HUD and refresh come
 * from PagedTabViewController.
 */
#include "video/browse/HomeTableViewController.h"

#include "kit/core/Value.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

HomeTableViewController::HomeTableViewController(QObject *parent) : PagedTabViewController(parent) {}

void HomeTableViewController::viewDidLoad()
{
    PagedTabViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_tableListViewController = kit::Storyboard::main().instantiateAs<TableListViewController>(scenes::TableListViewController);
    m_tableListViewController->setCellType(cellType());
    embedList(m_tableListViewController);
    setUpTabRootBar();
    startPaging();
}

QVariantList HomeTableViewController::listOfReply(const QVariant &reply) const
{
    const QString key = TableListViewController::listKey(cellType());
    // A cell type without a key reads every reply as empty, which the paging shows as the end of
    // the list.
    return key.isEmpty() ? QVariantList() : kit::listValue(kit::valueAt(reply, key));
}
