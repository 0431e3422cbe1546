/*
 * Registers each mall class under its scene name, so a storyboard can build it by that name.
 */
#include "mall/MallScenes.h"

#include "exchange/ExchangeScenes.h"
#include "kit/screens/Storyboard.h"
#include "mall/ConnectViewController.h"
#include "mall/KXMallViewController.h"
#include "shell/Scenes.h"

void registerMallScenes()
{
    kit::Storyboard::registerScene<KXMallViewController>(scenes::KXMallViewController);
    registerExchangeScenes();
    kit::Storyboard::registerScene<ConnectViewController>(scenes::ConnectViewController);
}
