#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace site {

namespace {

QJsonObject tabsFixture(const Site &site, const httplib::Request &req, const std::string &path)
{
    auto text = readDataFile(site, path);
    if (!text)
        return {};
    QByteArray bytes = QByteArray::fromStdString(*text);
    bytes.replace("{{base}}", QByteArray::fromStdString(baseUrl(site, req)));
    return QJsonDocument::fromJson(bytes).object();
}

void sendJsonObject(httplib::Response &res, const QJsonObject &object)
{
    sendJson(res, QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

int pageOf(const httplib::Request &req, size_t index)
{
    const std::string text = req.matches.size() > index ? req.matches[index].str() : std::string();
    return std::max(1, std::atoi(text.c_str()));
}

// One page of a fixture's rows; past the last page, none.
QJsonArray pageOfRows(const QJsonArray &rows, int page, int pageSize)
{
    QJsonArray out;
    const qsizetype size = std::max(1, pageSize);
    for (qsizetype i = qsizetype(page - 1) * size; i >= 0 && i < rows.size() && out.size() < size; ++i)
        out.append(rows.at(i));
    return out;
}

// A list page behind a special or a hero tile: its videos as the video fixture has them, with the
// list's own additions (the game's name). Only the first page has videos.
void sendVideoList(const Site &site, const httplib::Request &req, httplib::Response &res,
                   const std::string &fixture, const std::string &listId, int page)
{
    const QJsonArray entries = tabsFixture(site, req, fixture).value(u"lists"_s).toObject().value(
        QString::fromStdString(listId)).toArray();
    const QJsonObject videos = tabsFixture(site, req, "video/videos.json").value(u"videos"_s).toObject();
    QJsonArray list;
    if (page == 1) {
        for (const QJsonValue &entry : entries) {
            QJsonObject video = videos.value(entry.toObject().value(u"id"_s).toString()).toObject();
            if (video.isEmpty())
                continue;
            const QJsonObject extra = entry.toObject();
            for (auto it = extra.begin(); it != extra.end(); ++it)
                video.insert(it.key(), it.value());
            list.append(video);
        }
    }
    sendJsonObject(res, {{u"video"_s, list}});
}

// The live, specials and users lists of the table tabs ("zhibo", "data", "user"), paged as the
// fixtures say. A live stream's start time is kept as "started so long ago", so the list always
// reads as streams under way.
void registerTableTabRoutes(Site &site)
{
    struct TableList {
        std::string action;
        std::string fixture;
        QString key;
    };
    for (const TableList &list : {TableList{"live", "tabs/live.json", u"zhibo"_s},
                                  TableList{"special", "tabs/specials.json", u"data"_s},
                                  TableList{"users", "tabs/users.json", u"user"_s}}) {
        site.get("/api/kavelApp_action-" + list.action + R"(_gameId-\d{1,6}_appver-[^/_]{0,32}_page-(\d{1,6})\.html)",
                 [&site, list](const httplib::Request &req, httplib::Response &res) {
                     const QJsonObject fixture = tabsFixture(site, req, list.fixture);
                     QJsonArray rows = pageOfRows(fixture.value(list.key).toArray(), pageOf(req, 1),
                                                  fixture.value(u"pageSize"_s).toInt(10));
                     for (qsizetype i = 0; i < rows.size(); ++i) {
                         QJsonObject row = rows.at(i).toObject();
                         if (row.contains(u"startedAgo"_s)) {
                             row.insert(u"startTime"_s,
                                        qint64(std::time(nullptr)) - row.take(u"startedAgo"_s).toInteger());
                             rows.replace(i, row);
                         }
                     }
                     sendJsonObject(res, {{list.key, rows}});
                 });
    }
    site.get(R"(/api/kavelApp_action-specialList_sid-(\d{1,6})_appver-[^/_]{0,32}_page-(\d{1,6})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 sendVideoList(site, req, res, "tabs/specials.json", req.matches[1].str(), pageOf(req, 2));
             });
}

// The hero tiles ("data", paged) and the video list behind each tile.
void registerHeroRoutes(Site &site)
{
    site.get(R"(/api/kavelApp_action-hero_gameId-\d{1,6}_appver-[^/_]{0,32}_page-(\d{1,6})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 const QJsonObject fixture = tabsFixture(site, req, "hero/heroes.json");
                 sendJsonObject(res, {{u"data"_s, pageOfRows(fixture.value(u"data"_s).toArray(), pageOf(req, 1),
                                                             fixture.value(u"pageSize"_s).toInt(12))}});
             });
    site.get(R"(/api/kavelApp_action-heroList_hid-(\d{1,6})_appver-[^/_]{0,32}_page-(\d{1,6})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 sendVideoList(site, req, res, "hero/heroes.json", req.matches[1].str(), pageOf(req, 2));
             });
}

} // namespace

// The home feed, uploader and game lists, search, hero tiles, live, specials and users lists.
void registerBrowseRoutes(Site &site)
{
    registerTableTabRoutes(site);
    registerHeroRoutes(site);
    registerFeedRoutes(site);
    registerSearchRoutes(site);
}

} // namespace site
