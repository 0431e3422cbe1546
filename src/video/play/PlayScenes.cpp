/*
 * Binds each play scene name to the view controller type that the storyboards create for it. The
 * two play screens are registered without a storyboard name. The flower picker is registered under
 * the phone storyboard only.
 */
#include "video/play/PlayScenes.h"

#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "video/play/MyPlayViewController.h"
#include "video/play/MyVideoPlayController.h"
#include "video/play/SendFlowerAlertViewController.h"

void registerPlayScenes()
{
    kit::Storyboard::registerScene<MyPlayViewController>(scenes::MyPlayViewController);
    kit::Storyboard::registerScene<MyVideoPlayController>(scenes::MyVideoPlayController);
    // The phone's picker, on every device.
    kit::Storyboard::registerScene<SendFlowerAlertViewController>(QString::fromLatin1(kit::Storyboard::kPhone),
                                                                  scenes::SendFlowerAlertViewController);
}
