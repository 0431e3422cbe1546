#pragma once

#include <QString>

namespace kit {
class ViewController;
}

namespace kit {

// Stand-in for the "waps" offer-wall SDK: connection, the advertising identifier, the MAC-address
// text, the connect-success notification and the offer wall. Calls are recorded in ServiceLog under "waps".
class WapsSDK {
public:
    // Posted on the main queue after a connect that carries an app id.
    static QString connectSuccessNotification();

    static void connect(const QString &appId, const QString &publisherId, const QString &userId);
    // A random UUID (upper case, 8-4-4-4-12), made on first use and kept under the data directory,
    // so it stays the same across launches. Usable before connect.
    static QString advertisingIdentifier();
    // A fixed text in the form the SDK hands out; the machine's own address is never read.
    static QString macAddress();
    // What the SDK does once its server answered; tests call it to stand in for that answer.
    static void postConnectSuccess();
    // The offer wall, presented over the screen (a plain wall screen here).
    static void showOffers(ViewController *presenter);
};

} // namespace kit
