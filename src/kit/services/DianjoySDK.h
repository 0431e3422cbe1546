#pragma once

#include <QString>

namespace kit {

class ViewController;

// Stand-in for the "dianjoy" offer-wall SDK. Calls are recorded in ServiceLog under "dianjoy".
class DianjoySDK {
public:
    // Posted (no sender) when the user closes the wall, before it goes away.
    static QString willCloseNotification();

    static void start(const QString &appKey, const QString &userId);
    // The offer wall, presented over the screen (a plain wall screen here).
    static void showOfferWall(ViewController *presenter);
};

} // namespace kit
