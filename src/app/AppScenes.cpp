#include "app/AppScenes.h"

#include "account/AccountScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/screens/Storyboard.h"
#include "mall/MallScenes.h"
#include "points/PointsScenes.h"
#include "shell/ShellScenes.h"
#include "video/browse/BrowseScenes.h"
#include "video/live/LiveScenes.h"
#include "video/play/PlayScenes.h"
#include "web/WebScenes.h"

using namespace Qt::StringLiterals;

void registerAppScenes()
{
    kit::Storyboard::registerScene<WelcomeViewController>(u"WelcomeViewController"_s);
    kit::Storyboard::setInitialScene(u"WelcomeViewController"_s);
    registerPlayScenes();
    registerBrowseScenes();
    registerLiveScenes();
    registerWebScenes();
    registerMallScenes();
    registerPointsScenes();
    registerAccountScenes();
    // Last: the shell stands in for the tab roots that no folder registered.
    registerShellScenes();
}
