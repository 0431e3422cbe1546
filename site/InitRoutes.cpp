#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

namespace site {

// The init document, "appInit_appid-<edition>.html" under any folder. It goes out as JSON: the
// welcome fetch also takes text/html, but the ad-policy switch request takes only the JSON types and
// text/xml, and would otherwise never turn the offer walls on. An edition may have its own fixture;
// the others share one.
void registerInitRoutes(Site &site)
{
    site.get(R"((/.*)?/appInit_appid-(\d{1,4})\.html)", [&site](const httplib::Request &req, httplib::Response &res) {
        const std::string edition = req.matches.size() > 2 ? req.matches[2].str() : std::string();
        const std::string own = "init/appInit_appid-" + edition + ".json";
        const bool hasOwn = readDataFile(site, own).has_value();
        serveFixture(site, req, res, hasOwn ? own : "init/appInit.json", "application/json; charset=utf-8");
    });

    // Images the documents link to (drawer icons, ...), from data/static/.
    site.get(R"(/static/(.+\.(png|jpg|gif)))", [&site](const httplib::Request &req, httplib::Response &res) {
        const auto bytes = readDataFile(site, "static/" + req.matches[1].str());
        if (!bytes) {
            sendNotFound(res);
            return;
        }
        const std::string ext = req.matches[2].str();
        res.set_content(*bytes, ext == "png" ? "image/png" : ext == "jpg" ? "image/jpeg" : "image/gif");
    });
}

} // namespace site
