#pragma once

#include <QPointF>
#include <QString>

class QWidget;

namespace kit {
class ViewController;
}

namespace kit {

// Stand-in for the "waps" offer-wall SDK: connection, the advertising identifier, the MAC-address
// text, the connect-success notification, the offer wall and the banner ad. Calls are recorded in
// ServiceLog under "waps".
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

    // The banner ad: a band of bannerSize over a screen's view at origin, its content the
    // network's; one banner at a time. The SDK tells its caller nothing back.
    static constexpr double bannerWidth = 320;
    static constexpr double bannerHeight = 50;
    static void showBanner(QWidget *screenView, const QPointF &origin);
    // Removes the banner shown, if any.
    static void closeBanner();
    // The banner on screen now, or nullptr.
    static QWidget *currentBanner();

    // The SDK's own balance of the user: getPoints() answers on the main queue by posting
    // pointsNotification() with userInfo "points" (an integer), the value the SDK holds.
    static QString pointsNotification();
    static void getPoints();
    // What the SDK's server would report in the current context; 0 until set.
    static void setPointsForTesting(int points);
};

} // namespace kit
