#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kit {

// Stand-in for the "youmi" offer-wall SDK. Calls are recorded in ServiceLog under "youmi".
class YoumiSDK {
public:
    static void start(const QString &appId, const QString &appSecret);
    static void setUserId(const QString &userId);
    // The SDK's parts are switched on one by one ("offers", "points").
    static void enableComponent(const QString &component);
    static void setWindow(QWidget *window);
    // The offer wall over the window's topmost screen (a plain wall screen here). didShow runs once
    // the wall is up, didDismiss once the user has closed it and it is gone.
    static void showOffers(bool flag, std::function<void()> didShow, std::function<void()> didDismiss);
};

} // namespace kit
