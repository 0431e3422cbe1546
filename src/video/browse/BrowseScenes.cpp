#include "video/browse/BrowseScenes.h"

#include "kit/screens/Storyboard.h"
#include "video/browse/HeroListRequestController.h"
#include "video/browse/HistoryViewController.h"
#include "video/browse/SearchDetallViewController.h"
#include "video/browse/SearchViewController.h"
#include "video/browse/HeroListViewController.h"
#include "video/browse/HomeMainViewController.h"
#include "video/browse/HomeTableViewController.h"
#include "video/browse/TableListViewController.h"
#include "video/browse/UserListViewController.h"
#include "video/browse/VideoListViewController.h"

namespace {

void registerTableAndHeroScenes()
{
    kit::Storyboard::registerScene<HomeTableViewController>(HomeTableViewController::sceneName);
    kit::Storyboard::registerScene<TableListViewController>(TableListViewController::sceneName);
    kit::Storyboard::registerScene<HeroListRequestController>(HeroListRequestController::sceneName);
    kit::Storyboard::registerScene<HeroListViewController>(HeroListViewController::sceneName);
}

void registerVideoGridScenes()
{
    kit::Storyboard::registerScene<VideoListViewController>(VideoListViewController::sceneName);
    kit::Storyboard::registerScene<HomeMainViewController>(HomeMainViewController::sceneName);
    kit::Storyboard::registerScene<UserListViewController>(UserListViewController::sceneName);
}

void registerSearchAndHistoryScenes()
{
    kit::Storyboard::registerScene<HistoryViewController>(HistoryViewController::sceneName);
    kit::Storyboard::registerScene<SearchViewController>(SearchViewController::sceneName);
    kit::Storyboard::registerScene<SearchDetallViewController>(SearchDetallViewController::sceneName);
}

} // namespace

void registerBrowseScenes()
{
    registerTableAndHeroScenes();
    registerVideoGridScenes();
    registerSearchAndHistoryScenes();
}
