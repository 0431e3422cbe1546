#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The video clips and the live stream's playlist and segments.
void registerMediaRoutes(Site &site)
{
    (void)site;
}

} // namespace site
