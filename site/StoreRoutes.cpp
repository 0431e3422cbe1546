#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The app store's public lookup service and product page, for the version check. The lookup
// answers for any numeric id with the newest published version (data/store/lookup.json); any
// other id finds nothing, as the store does.
void registerStoreRoutes(Site &site)
{
    site.get("/lookup", [&site](const httplib::Request &req, httplib::Response &res) {
        const std::string id = param(req, "id");
        const bool numeric = !id.empty() && id.size() <= 12
            && id.find_first_not_of("0123456789") == std::string::npos;
        if (!numeric) {
            sendJson(res, R"({"resultCount": 0, "results": []})", "text/javascript; charset=utf-8");
            return;
        }
        serveFixture(site, req, res, "store/lookup.json", "text/javascript; charset=utf-8");
    });

    site.get(R"(/app/id(\d{1,12}))", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>App Store</title></head>"
                        "<body><h1>卡维尔游戏视频</h1><p>id" + req.matches[1].str() + "</p></body></html>",
                        "text/html; charset=utf-8");
    });
}

} // namespace site
