/*
 * Fills the storyboard registry at start-up. The welcome screen is registered and made the initial
 * scene first, then each area's own register function adds its scenes, from playback through
 * browsing, live, web, mall, points and account to the shell.
 */
#include "app/AppScenes.h"

#include "account/AccountScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/screens/Storyboard.h"
#include "mall/MallScenes.h"
#include "points/PointsScenes.h"
#include "shell/Scenes.h"
#include "shell/ShellScenes.h"
#include "video/browse/BrowseScenes.h"
#include "video/live/LiveScenes.h"
#include "video/play/PlayScenes.h"
#include "web/WebScenes.h"

void registerAppScenes()
{
    kit::Storyboard::registerScene<WelcomeViewController>(scenes::WelcomeViewController);
    kit::Storyboard::setInitialScene(scenes::WelcomeViewController);
    registerPlayScenes();
    registerBrowseScenes();
    registerLiveScenes();
    registerWebScenes();
    registerMallScenes();
    registerPointsScenes();
    registerAccountScenes();
    registerShellScenes();
}
