#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

namespace {

const std::string kHtml = "text/html; charset=utf-8";

// The account pages the login and register screens open in the web page: password recovery and
// the user agreement, from data/pages/account/.
void registerAccountPages(Site &site)
{
    site.get(R"(/getpass\.php)", [&site](const httplib::Request &req, httplib::Response &res) {
        serveFixture(site, req, res, "pages/account/getpass.html", kHtml);
    });
    site.get(R"(/about/srv\.html)", [&site](const httplib::Request &req, httplib::Response &res) {
        serveFixture(site, req, res, "pages/account/srv.html", kHtml);
    });
}

} // namespace

// The HTML pages: drawer entries, user cards, password recovery, agreement, QQ login, bridge links.
void registerPagesRoutes(Site &site)
{
    registerAccountPages(site);
}

} // namespace site
