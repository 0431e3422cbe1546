/*
 * Keeps the SDK's user record as a service of the current context and writes each call to
 * ServiceLog under "yijifen". setUser replaces the whole record and logs every field; user()
 * returns a copy. sendInitRequest and the wall screen's constructor only log.
 */
#include "kit/services/YijifenSDK.h"

#include "kit/core/Context.h"
#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {
const QString kService = u"yijifen"_s;

// The current context's user of the SDK.
struct User {
    YijifenUser user;
};

// Looked up through the current context on each call, so what user() returns depends on which
// context is current.
YijifenUser &sharedUser()
{
    return Context::current().service<User>().user;
}
} // namespace

void YijifenSDK::setUser(const YijifenUser &user)
{
    sharedUser() = user;
    ServiceLog::shared().record(kService, u"setUser"_s,
        {{u"appId"_s, user.appId}, {u"devId"_s, user.devId}, {u"appKey"_s, user.appKey},
         {u"channel"_s, user.channel}, {u"coopInfo"_s, user.coopInfo}});
}

YijifenUser YijifenSDK::user()
{
    return sharedUser();
}

void YijifenSDK::sendInitRequest()
{
    ServiceLog::shared().record(kService, u"sendInitRequest"_s);
}

YijifenWallViewController::YijifenWallViewController(QObject *parent)
    : OfferWallScreen(u"yijifen 任务墙"_s, parent)
{
    ServiceLog::shared().record(kService, u"wallScreen"_s);
}

} // namespace kit
