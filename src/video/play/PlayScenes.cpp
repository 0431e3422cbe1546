#include "video/play/PlayScenes.h"

#include "kit/screens/Storyboard.h"
#include "video/play/MyPlayViewController.h"
#include "video/play/MyVideoPlayController.h"

using namespace Qt::StringLiterals;

void registerPlayScenes()
{
    kit::Storyboard::registerScene<MyPlayViewController>(u"MyPlayViewController"_s);
    kit::Storyboard::registerScene<MyVideoPlayController>(MyVideoPlayController::sceneName);
}
