/*
 * Registers each feature's routes on the site in a fixed order, with the points routes last.
 */
#include "Routes.h"

namespace site {

void registerAllRoutes(Site &site)
{
    registerInitRoutes(site);
    registerAccountRoutes(site);
    registerVideoRoutes(site);
    registerStoreRoutes(site);
    registerBrowseRoutes(site);
    registerMediaRoutes(site);
    registerPagesRoutes(site);
    registerPointsRoutes(site);
}

} // namespace site
