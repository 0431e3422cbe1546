#include "video/play/PlayScenes.h"

#include "kit/screens/Storyboard.h"
#include "video/play/MyPlayViewController.h"
#include "video/play/MyVideoPlayController.h"
#include "video/play/SendFlowerAlertViewController.h"

using namespace Qt::StringLiterals;

void registerPlayScenes()
{
    kit::Storyboard::registerScene<MyPlayViewController>(u"MyPlayViewController"_s);
    kit::Storyboard::registerScene<MyVideoPlayController>(MyVideoPlayController::sceneName);
    // The phone's picker, on every device.
    kit::Storyboard::registerScene(QString::fromLatin1(kit::Storyboard::kPhone), SendFlowerAlertViewController::sceneName,
                                   [](const kit::Storyboard &) -> kit::ViewController * {
                                       return new SendFlowerAlertViewController;
                                   });
}
