#include "mall/MallScenes.h"

#include "kit/screens/Storyboard.h"
#include "mall/ConnectViewController.h"
#include "mall/KXMallDialogViewController.h"
#include "mall/KXMallMessageController.h"
#include "mall/KXMallViewController.h"

using namespace Qt::StringLiterals;

void registerMallScenes()
{
    kit::Storyboard::registerScene<KXMallViewController>(KXMallViewController::sceneName);
    kit::Storyboard::registerScene<KXMallDialogViewController>(u"KXMallDialogViewController"_s);
    kit::Storyboard::registerScene<KXMallMessageController>(u"KXMallMessageController"_s);
    kit::Storyboard::registerScene<ConnectViewController>(KXMallViewController::connectScene);
}
