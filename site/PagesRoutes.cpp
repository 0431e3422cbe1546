#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The HTML pages: drawer entries, user cards, password recovery, agreement, QQ login, bridge links.
void registerPagesRoutes(Site &site)
{
    (void)site;
}

} // namespace site
