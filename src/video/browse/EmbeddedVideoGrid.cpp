/*
 * Instantiates the grid by scene name, lets the caller set it up, then attaches the grid's view
 * and the grid itself to the host. The callback runs before grid->view() is used here, so the
 * flags it sets are in place when the grid's view loads.
 */
#include "video/browse/EmbeddedVideoGrid.h"

#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "video/browse/VideoListViewController.h"

VideoListViewController *embedVideoGrid(kit::ViewController *host,
                                        const std::function<void(VideoListViewController *grid)> &beforeViewLoads)
{
    auto *grid = kit::Storyboard::main().instantiateAs<VideoListViewController>(scenes::VideoListViewController);
    if (beforeViewLoads)
        beforeViewLoads(grid);
    host->view()->addSubview(grid->view());
    host->addChildViewController(grid);
    return grid;
}
