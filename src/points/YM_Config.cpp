/*
 * Wraps the Youmi SDK. getAppID starts it with the given keys, sets the device udid as the user
 * id, enables the offers and points components and binds the window. showWall opens the wall.
 */
#include "points/YM_Config.h"

#include "kit/services/YoumiSDK.h"
#include "net/KXADSupport.h"

using namespace Qt::StringLiterals;

void YM_Config::getAppID(const QString &appID, const QString &appSecret, QWidget *window)
{
    kit::YoumiSDK::start(appID, appSecret);
    kit::YoumiSDK::setUserId(KXADSupport::shareADSupport().udid());
    kit::YoumiSDK::enableComponent(u"offers"_s);
    kit::YoumiSDK::enableComponent(u"points"_s);
    kit::YoumiSDK::setWindow(window);
}

void YM_Config::showWall(std::function<void()> block)
{
    // The first callback is empty; block is passed as the second, the one that runs on return from
    // the wall.
    kit::YoumiSDK::showOffers(true, [] {}, std::move(block));
}
