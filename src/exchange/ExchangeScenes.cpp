/*
 * Binds each exchange pop-up scene name to its controller class, so storyboards can instantiate
 * the confirm dialog and the message pop-up.
 */
#include "exchange/ExchangeScenes.h"

#include "exchange/KXMallDialogViewController.h"
#include "exchange/KXMallMessageController.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"

void registerExchangeScenes()
{
    kit::Storyboard::registerScene<KXMallDialogViewController>(scenes::KXMallDialogViewController);
    kit::Storyboard::registerScene<KXMallMessageController>(scenes::KXMallMessageController);
}
