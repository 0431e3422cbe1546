#include "video/browse/BrowseScenes.h"

#include "kit/screens/Storyboard.h"
#include "video/browse/HeroListRequestController.h"
#include "video/browse/HeroListViewController.h"
#include "video/browse/HomeTableViewController.h"
#include "video/browse/TableListViewController.h"

namespace {

void registerTableAndHeroScenes()
{
    kit::Storyboard::registerScene<HomeTableViewController>(HomeTableViewController::sceneName);
    kit::Storyboard::registerScene<TableListViewController>(TableListViewController::sceneName);
    kit::Storyboard::registerScene<HeroListRequestController>(HeroListRequestController::sceneName);
    kit::Storyboard::registerScene<HeroListViewController>(HeroListViewController::sceneName);
}

} // namespace

void registerBrowseScenes()
{
    registerTableAndHeroScenes();
}
