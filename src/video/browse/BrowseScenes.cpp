/*
 * Registers each browse screen class with kit::Storyboard under its name from shell/Scenes.h, so
 * that a later instantiate call with that scene name can build it. registerBrowseScenes runs three
 * local groups in turn: the table and hero screens, then the video grids, then search and history.
 * Every scene must be registered before any code asks the storyboard for it by name, as
 * embedVideoGrid and HeroListRequestController do.
 */
#include "video/browse/BrowseScenes.h"

#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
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
    kit::Storyboard::registerScene<HomeTableViewController>(scenes::HomeTableViewController);
    kit::Storyboard::registerScene<TableListViewController>(scenes::TableListViewController);
    // HeroListRequestController's viewDidLoad instantiates HeroListViewController by scene name,
    // so both must be registered before the hero tab loads.
    kit::Storyboard::registerScene<HeroListRequestController>(scenes::HeroListRequestController);
    kit::Storyboard::registerScene<HeroListViewController>(scenes::HeroListViewController);
}

void registerVideoGridScenes()
{
    kit::Storyboard::registerScene<VideoListViewController>(scenes::VideoListViewController);
    kit::Storyboard::registerScene<HomeMainViewController>(scenes::HomeMainViewController);
    kit::Storyboard::registerScene<UserListViewController>(scenes::UserListViewController);
}

void registerSearchAndHistoryScenes()
{
    kit::Storyboard::registerScene<HistoryViewController>(scenes::HistoryViewController);
    kit::Storyboard::registerScene<SearchViewController>(scenes::SearchViewController);
    kit::Storyboard::registerScene<SearchDetallViewController>(scenes::SearchDetallViewController);
}

} // namespace

void registerBrowseScenes()
{
    registerTableAndHeroScenes();
    registerVideoGridScenes();
    registerSearchAndHistoryScenes();
}
