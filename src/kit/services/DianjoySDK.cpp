/*
 * Logs each dianjoy call under "dianjoy" in the current context's ServiceLog. On showOfferWall it
 * also presents a wall whose willClose hook posts willCloseNotification through the default
 * NotificationCenter, so listeners hear of the close before the wall is dismissed.
 */
#include "kit/services/DianjoySDK.h"

#include "kit/core/NotificationCenter.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"dianjoy"_s;

QString DianjoySDK::willCloseNotification()
{
    return u"DianJoyOfferWallWillCloseNotification"_s;
}

void DianjoySDK::start(const QString &appKey, const QString &userId)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appKey"_s, appKey}, {u"userId"_s, userId}});
}

void DianjoySDK::showOfferWall(ViewController *presenter)
{
    ServiceLog::shared().record(kService, u"showOfferWall"_s,
                                {{u"presenter"_s, QVariant::fromValue(static_cast<QObject *>(presenter))}});
    // If present returns null because there is no presenter and no topmost screen, nothing opens
    // and the notification is never posted, though the call is already logged.
    if (OfferWallScreen *wall = OfferWallScreen::present(u"dianjoy 任务墙"_s, presenter))
        wall->setWillClose([] { NotificationCenter::defaultCenter().post(willCloseNotification()); });
}

} // namespace kit
