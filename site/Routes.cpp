#include "Routes.h"

namespace site {

void registerAllRoutes(Site &site)
{
    registerInitRoutes(site);
}

} // namespace site
