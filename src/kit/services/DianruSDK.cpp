/*
 * Keeps the dianru delegate for each Context in a WeakDelegate slot and presents the offer wall on
 * request. showOfferWall asks the delegate for the key and user id at call time and logs them.
 * When the wall closes it looks the delegate up again, so a delegate replaced or destroyed while
 * the wall was up is the one, or none, that hears dianruWallDidClose.
 */
#include "kit/services/DianruSDK.h"

#include "kit/core/Context.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/WeakDelegate.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {

const QString kService = u"dianru"_s;

// The current context's delegate of the SDK.
struct Delegate {
    WeakDelegate<DianruDelegate> delegate;
};

WeakDelegate<DianruDelegate> &slot()
{
    // This resolves through Context::current() on each call, so a delegate set in one context is
    // not seen from another.
    return Context::current().service<Delegate>().delegate;
}

} // namespace

void DianruSDK::setDelegate(DianruDelegate *delegate)
{
    slot().set(delegate);
    ServiceLog::shared().record(kService, u"setDelegate"_s, {{u"set"_s, delegate != nullptr}});
}

DianruDelegate *DianruSDK::delegate()
{
    return slot().get();
}

void DianruSDK::showOfferWall(ViewController *presenter)
{
    // With no delegate, the key and user id are logged as empty strings and the wall still opens.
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
