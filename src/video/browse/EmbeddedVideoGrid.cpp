#include "video/browse/EmbeddedVideoGrid.h"

#include "kit/screens/Storyboard.h"
#include "video/browse/VideoListViewController.h"

VideoListViewController *embedVideoGrid(kit::ViewController *host,
                                        const std::function<void(VideoListViewController *grid)> &beforeViewLoads)
{
    kit::ViewController *made =
        kit::Storyboard::main().instantiateViewControllerWithIdentifier(VideoListViewController::sceneName);
    auto *grid = qobject_cast<VideoListViewController *>(made);
    if (!grid) {
        delete made;
        grid = new VideoListViewController;
    }
    if (beforeViewLoads)
        beforeViewLoads(grid);
    host->view()->addSubview(grid->view());
    host->addChildViewController(grid);
    return grid;
}
