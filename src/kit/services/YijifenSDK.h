#pragma once

#include <QString>

namespace kit {

// The "yijifen" SDK's shared user record.
struct YijifenUser {
    QString appId;
    QString devId;
    QString appKey;
    QString channel;
    QString coopInfo;
};

// Stand-in for the "yijifen" offer-wall SDK (start-up part). Calls are recorded in ServiceLog
// under "yijifen".
class YijifenSDK {
public:
    static void setUser(const YijifenUser &user);
    static YijifenUser user();
    // What a new instance of the SDK's init service does; nothing is sent.
    static void sendInitRequest();
};

} // namespace kit
