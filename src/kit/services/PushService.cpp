/*
 * Logs each push call under "push" with its arguments. No call contacts a server or keeps state,
 * so the log is the only trace.
 */
#include "kit/services/PushService.h"

#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"push"_s;

void PushService::start(const QString &appKey, const QVariantMap &launchOptions)
{
    ServiceLog::shared().record(kService, u"start"_s,
        {{u"appKey"_s, appKey}, {u"launchOptions"_s, launchOptions}});
}

void PushService::registerForRemoteNotifications(int types)
{
    // types is logged as the raw integer, for example 5 for Badge|Alert; no bits are checked.
    ServiceLog::shared().record(kService, u"registerForRemoteNotifications"_s, {{u"types"_s, types}});
}

void PushService::registerDeviceToken(const QByteArray &token)
{
    ServiceLog::shared().record(kService, u"registerDeviceToken"_s, {{u"token"_s, token}});
}

void PushService::handleRemoteNotification(const QVariantMap &payload)
{
    ServiceLog::shared().record(kService, u"handleRemoteNotification"_s, {{u"payload"_s, payload}});
}

} // namespace kit
