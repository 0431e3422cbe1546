#include "video/browse/HeroListRequestController.h"

#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

const QString HeroListRequestController::sceneName = u"HeroListRequestController"_s;

HeroListRequestController::HeroListRequestController(QObject *parent) : PagedTabViewController(parent) {}

void HeroListRequestController::viewDidLoad()
{
    PagedTabViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_heroListViewController = instantiateList<HeroListViewController>(HeroListViewController::sceneName);
    embedList(m_heroListViewController);
    setUpTabRootBar();
    startPaging();
}

void HeroListRequestController::viewWillAppear(bool animated)
{
    PagedTabViewController::viewWillAppear(animated);
    fitList();
}

QVariantList HeroListRequestController::listOfReply(const QVariant &reply) const
{
    return kit::listValue(kit::valueAt(reply, u"data"_s));
}
