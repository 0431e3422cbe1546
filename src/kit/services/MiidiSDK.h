#pragma once

#include <QString>

namespace kit {

// Stand-in for the "miidi" offer-wall SDK (start-up part). Calls are recorded in ServiceLog
// under "miidi".
class MiidiSDK {
public:
    static void start(const QString &appId, const QString &appSecret);
    static void setUserId(const QString &userId);
};

} // namespace kit
