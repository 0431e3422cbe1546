#pragma once

#include <httplib.h>

#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace site {

class Site;

// A video of the feeds' catalogue (data/browse/catalogue.json) as its detail shows it: the detail
// of the clip it plays, under its own id, title, pictures, counts and uploader. Empty when the
// catalogue has no such video.
QJsonObject feedVideoDetail(const Site &site, const httplib::Request &req, const std::string &id,
                            const QJsonObject &clipDetails);

// Every video of the catalogue as the lists show it (with its uploader), in the order of the ids.
QJsonArray feedVideos(const Site &site, const httplib::Request &req);

} // namespace site
