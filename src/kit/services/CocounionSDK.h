#pragma once

#include <QString>

namespace kit {

// Stand-in for the "cocounion" offer-wall SDK (start-up part). Calls are recorded in ServiceLog
// under "cocounion".
class CocounionSDK {
public:
    static void start(const QString &appId);
    static void setUserInfo(const QString &userInfo);
};

} // namespace kit
