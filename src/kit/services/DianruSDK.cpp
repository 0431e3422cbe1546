#include "kit/services/DianruSDK.h"

#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

const QString kService = u"dianru"_s;

struct DelegateSlot {
    DianruDelegate *delegate = nullptr;
    QPointer<QObject> object; // set when the delegate is a QObject
    bool isObject = false;
};

DelegateSlot &slot()
{
    static DelegateSlot s;
    return s;
}

} // namespace

void DianruSDK::setDelegate(DianruDelegate *delegate)
{
    DelegateSlot &s = slot();
    s.delegate = delegate;
    s.object = dynamic_cast<QObject *>(delegate);
    s.isObject = s.object;
    ServiceLog::shared().record(kService, u"setDelegate"_s, {{u"set"_s, delegate != nullptr}});
}

DianruDelegate *DianruSDK::delegate()
{
    const DelegateSlot &s = slot();
    if (s.isObject && !s.object)
        return nullptr;
    return s.delegate;
}

void DianruSDK::showOfferWall(ViewController *presenter)
{
    DianruDelegate *d = delegate();
    // Kept in memory only, like every argument of the log: the key is a secret.
    ServiceLog::shared().record(kService, u"showOfferWall"_s,
                                {{u"presenter"_s, QVariant::fromValue(static_cast<QObject *>(presenter))},
                                 {u"applicationKey"_s, d ? d->applicationKey() : QString()},
                                 {u"userId"_s, d ? d->dianruUserId() : QString()}});
    if (OfferWallScreen *wall = OfferWallScreen::present(u"dianru 任务墙"_s, presenter))
        wall->setDidClose([] {
            if (DianruDelegate *now = delegate())
                now->dianruWallDidClose();
        });
}

} // namespace kit
