#pragma once

#include "kit/services/OfferWallScreen.h"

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

// Stand-in for the "yijifen" offer-wall SDK. Calls are recorded in ServiceLog
// under "yijifen".
class YijifenSDK {
public:
    static void setUser(const YijifenUser &user);
    static YijifenUser user();
    // What a new instance of the SDK's init service does; nothing is sent.
    static void sendInitRequest();
};

// The SDK's wall screen: made with a plain constructor and presented by the app, without a
// navigation wrapper (a plain wall screen here). Its making is recorded as "wallScreen".
class YijifenWallViewController : public OfferWallScreen {
    Q_OBJECT
public:
    explicit YijifenWallViewController(QObject *parent = nullptr);
};

} // namespace kit
