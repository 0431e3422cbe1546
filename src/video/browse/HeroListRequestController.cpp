/*
 * Hosts the hero grid inside the paging tab. viewDidLoad builds the grid by scene name and embeds
 * it, then sets up the tab bar and starts the paging, in that order. listOfReply turns each page
 * reply into the grid's rows.
 */
#include "video/browse/HeroListRequestController.h"

#include "kit/core/Value.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

HeroListRequestController::HeroListRequestController(QObject *parent) : PagedTabViewController(parent) {}

void HeroListRequestController::viewDidLoad()
{
    PagedTabViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_heroListViewController = kit::Storyboard::main().instantiateAs<HeroListViewController>(scenes::HeroListViewController);
    embedList(m_heroListViewController);
    setUpTabRootBar();
    startPaging();
}

void HeroListRequestController::viewWillAppear(bool animated)
{
    PagedTabViewController::viewWillAppear(animated);
    // fitList runs on every appearance, after the base class's own viewWillAppear.
    fitList();
}

QVariantList HeroListRequestController::listOfReply(const QVariant &reply) const
{
    return kit::listValue(kit::valueAt(reply, u"data"_s));
}
