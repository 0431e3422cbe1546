#pragma once

#include <QString>

class QWidget;

namespace kit {

// Stand-in for the "youmi" offer-wall SDK (start-up part). Calls are recorded in ServiceLog
// under "youmi".
class YoumiSDK {
public:
    static void start(const QString &appId, const QString &appSecret);
    static void setUserId(const QString &userId);
    // The SDK's parts are switched on one by one ("offers", "points").
    static void enableComponent(const QString &component);
    static void setWindow(QWidget *window);
};

} // namespace kit
