#pragma once

#include <QString>

class QObject;

namespace kit {

class ViewController;

// Stand-in for the "miidi" offer-wall SDK. Calls are recorded in ServiceLog under "miidi".
class MiidiSDK {
public:
    static void start(const QString &appId, const QString &appSecret);
    static void setUserId(const QString &userId);
    // The offer wall, presented over the screen (a plain wall screen here); the SDK would report
    // to the delegate, which may be null.
    static void showAppOffers(ViewController *presenter, QObject *delegate);
};

} // namespace kit
