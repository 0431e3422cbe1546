#pragma once

#include <functional>

namespace kit {
class ViewController;
}
class VideoListViewController;

// The video grid scene made and embedded the way the history and the search results hold it: its
// view added to the host's view and the grid a child of the host. beforeViewLoads sets the flags
// the grid reads once, when its view loads. The host places the grid's view.
VideoListViewController *embedVideoGrid(kit::ViewController *host,
                                        const std::function<void(VideoListViewController *grid)> &beforeViewLoads);
