#pragma once

namespace site {

class Site;

// Each feature keeps its routes in a file of its own (InitRoutes.cpp, ...) and adds its register
// function here and to registerAllRoutes().
void registerInitRoutes(Site &site);
void registerAccountRoutes(Site &site);
void registerVideoRoutes(Site &site);
void registerStoreRoutes(Site &site);
void registerBrowseRoutes(Site &site);
// The video feeds (home, uploader, game and carousel lists); part of the browse routes.
void registerFeedRoutes(Site &site);
// The hot keywords and the search; part of the browse routes.
void registerSearchRoutes(Site &site);
void registerMediaRoutes(Site &site);
void registerPagesRoutes(Site &site);
void registerPointsRoutes(Site &site);

void registerAllRoutes(Site &site);

} // namespace site
