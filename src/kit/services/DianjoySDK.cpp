#include "kit/services/DianjoySDK.h"

#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

void DianjoySDK::start(const QString &appKey, const QString &userId)
{
    ServiceLog::shared().record(u"dianjoy"_s, u"start"_s, {{u"appKey"_s, appKey}, {u"userId"_s, userId}});
}

} // namespace kit
