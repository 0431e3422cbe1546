#include "kit/services/MiidiSDK.h"

#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"miidi"_s;

void MiidiSDK::start(const QString &appId, const QString &appSecret)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appId"_s, appId}, {u"appSecret"_s, appSecret}});
}

void MiidiSDK::setUserId(const QString &userId)
{
    ServiceLog::shared().record(kService, u"setUserId"_s, {{u"userId"_s, userId}});
}

} // namespace kit
