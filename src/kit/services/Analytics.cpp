/*
 * Records each call in ServiceLog under "analytics", with the call's name and its arguments as a
 * map; no other work is done.
 */
#include "kit/services/Analytics.h"

#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

// The service name under which every entry from this class is recorded.
static const QString kService = u"analytics"_s;

void Analytics::start(const QString &appKey, int reportPolicy, const QString &channelId)
{
    ServiceLog::shared().record(kService, u"start"_s,
        {{u"appKey"_s, appKey}, {u"reportPolicy"_s, reportPolicy}, {u"channelId"_s, channelId}});
}

void Analytics::setAppVersion(const QString &version)
{
    ServiceLog::shared().record(kService, u"setAppVersion"_s, {{u"version"_s, version}});
}

void Analytics::event(const QString &eventId, const QVariantMap &attributes)
{
    ServiceLog::shared().record(kService, u"event"_s,
        {{u"eventId"_s, eventId}, {u"attributes"_s, attributes}});
}

void Analytics::beginPage(const QString &pageName)
{
    ServiceLog::shared().record(kService, u"beginPage"_s, {{u"page"_s, pageName}});
}

void Analytics::endPage(const QString &pageName)
{
    ServiceLog::shared().record(kService, u"endPage"_s, {{u"page"_s, pageName}});
}

} // namespace kit
