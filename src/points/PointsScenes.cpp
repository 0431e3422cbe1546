/*
 * Binds each points screen class to its scene name so that storyboards can build it by name. It
 * also registers the exchange scenes, which the hub's mall page uses.
 */
#include "points/PointsScenes.h"

#include "exchange/ExchangeScenes.h"
#include "kit/screens/Storyboard.h"
#include "points/AppealViewController.h"
#include "points/ChuKong_ViewController.h"
#include "points/ConvertCoinViewController.h"
#include "points/JFQ_FourViewController.h"
#include "points/JFQ_newViewController.h"
#include "shell/Scenes.h"

void registerPointsScenes()
{
    // This must run before any storyboard lookup of these names, such as the Cocounion wall's in
    // OfferWalls.
    kit::Storyboard::registerScene<JFQ_FourViewController>(scenes::JFQ_FourViewController);
    kit::Storyboard::registerScene<ChuKong_ViewController>(scenes::ChuKong_ViewController);
    kit::Storyboard::registerScene<JFQ_newViewController>(scenes::JFQ_newViewController);
    kit::Storyboard::registerScene<AppealViewController>(scenes::AppealViewController);
    kit::Storyboard::registerScene<ConvertCoinViewController>(scenes::ConvertCoinViewController);
    // The hub's mall page runs the exchange.
    registerExchangeScenes();
}
