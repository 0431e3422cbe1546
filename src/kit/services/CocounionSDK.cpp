#include "kit/services/CocounionSDK.h"

#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"cocounion"_s;

void CocounionSDK::start(const QString &appId)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appId"_s, appId}});
}

void CocounionSDK::setUserInfo(const QString &userInfo)
{
    ServiceLog::shared().record(kService, u"setUserInfo"_s, {{u"userInfo"_s, userInfo}});
}

} // namespace kit
