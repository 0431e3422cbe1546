#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The points API, mall, gifts, claims and complaints.
void registerPointsRoutes(Site &site)
{
    (void)site;
}

} // namespace site
