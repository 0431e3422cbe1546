#include "mall/MallScenes.h"

#include "exchange/KXMallDialogViewController.h"
#include "exchange/KXMallMessageController.h"
#include "kit/screens/Storyboard.h"
#include "mall/ConnectViewController.h"
#include "mall/KXMallViewController.h"
#include "shell/Scenes.h"

void registerMallScenes()
{
    kit::Storyboard::registerScene<KXMallViewController>(scenes::KXMallViewController);
    kit::Storyboard::registerScene<KXMallDialogViewController>(scenes::KXMallDialogViewController);
    kit::Storyboard::registerScene<KXMallMessageController>(scenes::KXMallMessageController);
    kit::Storyboard::registerScene<ConnectViewController>(scenes::ConnectViewController);
}
