#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The home feed, uploader and game lists, search, hero tiles, live, specials and users lists.
void registerBrowseRoutes(Site &site)
{
    (void)site;
}

} // namespace site
