#pragma once

#include <QString>
#include <QVariantMap>

namespace kit {

// Stand-in for the usage-analytics SDK. It sends nothing; every call is recorded in ServiceLog
// under "analytics".
class Analytics {
public:
    static void start(const QString &appKey, int reportPolicy, const QString &channelId);
    static void setAppVersion(const QString &version);
    static void event(const QString &eventId, const QVariantMap &attributes = {});
    static void beginPage(const QString &pageName);
    static void endPage(const QString &pageName);
};

} // namespace kit
