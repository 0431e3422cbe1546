/*
 * Builds the video-feed answers from catalogue.json, which is read and parsed again on every
 * request with "{{base}}" rewritten to the request's base URL. Catalogue joins each video with its
 * uploader's fields and cuts lists into pages. Each handler picks a list (home order, one
 * uploader, one game), may sort or reverse it, takes one page and sends it. sendFeedPage adds
 * code, msg and, where given, carousel ("focus") and pinned ("stick") entries. The card and
 * top-list routes first check a key from the path against a setting. feedVideoDetail and
 * feedVideos are the public ways to get the same joined videos.
 */
#include "FeedRoutes.h"
#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

// The video feeds the grid shows, from data/browse/catalogue.json: the home feed with its carousel
// and pinned rows, an uploader's cards, a game's top list, and the lists carousel entries point to.
// Pages hold "pageSize" videos; a page past the end has none.
namespace site {

namespace {

// root stays empty when the file is missing; loadCatalogue keeps pageSize at 1 or more.
struct Catalogue {
    QJsonObject root;
    int pageSize = 10;

    // An unknown id gives an empty object. Uploader fields, looked up by the video's "bid",
    // overwrite video fields of the same name.
    QJsonObject video(const QString &id) const
    {
        QJsonObject video = root.value(u"videos"_s).toObject().value(id).toObject();
        if (video.isEmpty())
            return video;
        const QJsonObject uploader = root.value(u"uploaders"_s).toObject().value(video.value(u"bid"_s).toString()).toObject();
        for (auto it = uploader.begin(); it != uploader.end(); ++it)
            video.insert(it.key(), it.value());
        return video;
    }

    // QJsonObject iterates its keys in sorted order, so the list is in string order of video ids:
    // "10" comes before "9".
    QJsonArray all() const
    {
        QJsonArray list;
        const QJsonObject videos = root.value(u"videos"_s).toObject();
        for (auto it = videos.begin(); it != videos.end(); ++it)
            list.append(video(it.key()));
        return list;
    }

    // Compares string values only; a field stored as a number reads as empty and never matches, so
    // "gameid": 5 does not match "5".
    QJsonArray where(const QString &key, const QString &value) const
    {
        QJsonArray list;
        for (const QJsonValue &item : all())
            if (item.toObject().value(key).toString() == value)
                list.append(item);
        return list;
    }

    // A page below 1 counts as page 1. With pageSize 10, page 3 takes indices 20 to 29, and fewer
    // (or none) near the end.
    QJsonArray page(const QJsonArray &list, int page) const
    {
        QJsonArray out;
        const qsizetype first = qsizetype(std::max(page, 1) - 1) * pageSize;
        for (qsizetype i = first; i < list.size() && out.size() < pageSize; ++i)
            out.append(list.at(i));
        return out;
    }
};

Catalogue loadCatalogue(const Site &site, const httplib::Request &req)
{
    Catalogue catalogue;
    auto text = readDataFile(site, "browse/catalogue.json");
    if (!text)
        return catalogue;
    QByteArray bytes = QByteArray::fromStdString(*text);
    bytes.replace("{{base}}", QByteArray::fromStdString(baseUrl(site, req)));
    catalogue.root = QJsonDocument::fromJson(bytes).object();
    // A missing pageSize gives 10; zero or a negative value gives 1.
    catalogue.pageSize = std::max(1, catalogue.root.value(u"pageSize"_s).toInt(10));
    return catalogue;
}

std::string match(const httplib::Request &req, size_t index)
{
    return req.matches.size() > index ? req.matches[index].str() : std::string();
}

int pageOf(const httplib::Request &req, size_t index)
{
    // An empty or non-numeric group reads as 0 and becomes page 1; the route allows up to six
    // digits, so 999999 is clamped to 100000.
    return std::clamp(std::atoi(match(req, index).c_str()), 1, 100000);
}

void sendValue(httplib::Response &res, const QJsonDocument &document)
{
    sendJson(res, document.toJson(QJsonDocument::Compact).toStdString());
}

// The site hands out link targets percent-encoded, video ids as they are.
QJsonArray encodedLinks(const QJsonArray &entries)
{
    QJsonArray out;
    for (const QJsonValue &value : entries) {
        QJsonObject entry = value.toObject();
        if (entry.value(u"type"_s).toInt() != 3)
            entry[u"info"_s] = QString::fromLatin1(QUrl::toPercentEncoding(entry.value(u"info"_s).toString()));
        out.append(entry);
    }
    return out;
}

void sendFeedPage(httplib::Response &res, const QJsonArray &videos, const QJsonArray &focus = {},
                  const QJsonArray &stick = {})
{
    // code is always 0; focus and stick are left out when empty rather than sent as empty arrays.
    QJsonObject page{{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"video"_s, videos}};
    if (!focus.isEmpty())
        page.insert(u"focus"_s, encodedLinks(focus));
    if (!stick.isEmpty())
        page.insert(u"stick"_s, encodedLinks(stick));
    sendValue(res, QJsonDocument(page));
}

bool keyHolds(const char *setting, const std::string &key)
{
    return digestEquals(kit::Settings::instance().string(QString::fromLatin1(setting)).toStdString(), key);
}

void sendKeyFailure(httplib::Response &res)
{
    sendResult(res, -1, "key error");
}

// Sorts by "click", highest first; the sort is stable, so ties keep their input order, and a
// missing "click" counts as 0.
QJsonArray byClicks(const QJsonArray &list)
{
    QList<QJsonValue> items(list.begin(), list.end());
    std::stable_sort(items.begin(), items.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return a.toObject().value(u"click"_s).toInteger() > b.toObject().value(u"click"_s).toInteger();
    });
    QJsonArray out;
    for (const QJsonValue &item : items)
        out.append(item);
    return out;
}

// The home order comes from home.videos. An id missing from the catalogue still adds an entry, an
// empty object.
void homeFeed(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const Catalogue catalogue = loadCatalogue(site, req);
    const int page = pageOf(req, 2);
    const QJsonObject home = catalogue.root.value(u"home"_s).toObject();
    QJsonArray feed;
    for (const QJsonValue &id : home.value(u"videos"_s).toArray())
        feed.append(catalogue.video(id.toString()));
    // Only page 1 carries the carousel and the pinned rows.
    if (page == 1)
        return sendFeedPage(res, catalogue.page(feed, 1), home.value(u"focus"_s).toArray(),
                            home.value(u"stick"_s).toArray());
    sendFeedPage(res, catalogue.page(feed, page));
}

void cardList(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    // The key is checked before the catalogue is read; the cards go out as a bare array, not
    // wrapped by sendFeedPage.
    if (!keyHolds("userCardAPIKey", match(req, 1)))
        return sendKeyFailure(res);
    const Catalogue catalogue = loadCatalogue(site, req);
    const QJsonArray cards = catalogue.page(catalogue.where(u"bid"_s, QString::fromStdString(match(req, 2))), pageOf(req, 3));
    sendValue(res, QJsonDocument(cards));
}

void topList(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    if (!keyHolds("videoAPIKey", match(req, 1)))
        return sendKeyFailure(res);
    const Catalogue catalogue = loadCatalogue(site, req);
    const QJsonArray games = byClicks(catalogue.where(u"gameid"_s, QString::fromStdString(match(req, 2))));
    sendFeedPage(res, catalogue.page(games, pageOf(req, 3)));
}

// A game's list from the carousel: its videos, newest first, under a carousel of its two most
// played ones shown on the game's picture.
void gameList(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const Catalogue catalogue = loadCatalogue(site, req);
    const QJsonArray oldestFirst = catalogue.where(u"gameid"_s, QString::fromStdString(match(req, 1)));
    QJsonArray videos;
    // Reversing the key order reads as newest first only when ids sort by age.
    for (qsizetype i = oldestFirst.size() - 1; i >= 0; --i)
        videos.append(oldestFirst.at(i));
    const int page = pageOf(req, 2);
    QJsonArray focus;
    if (page == 1) {
        const QJsonValue picture = catalogue.root.value(u"gamePictures"_s).toObject().value(QString::fromStdString(match(req, 1)));
        const QJsonArray top = byClicks(videos);
        // Up to two carousel entries, fewer when the game has fewer videos; every entry uses the
        // same game picture.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, top.size()); ++i) {
            const QJsonObject video = top.at(i).toObject();
            focus.append(QJsonObject{{u"type"_s, 3}, {u"info"_s, video.value(u"id"_s)},
                                     {u"pic"_s, picture}, {u"name"_s, video.value(u"title"_s)}});
        }
    }
    sendFeedPage(res, catalogue.page(videos, page), focus);
}

void uploaderList(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const Catalogue catalogue = loadCatalogue(site, req);
    sendFeedPage(res, catalogue.page(catalogue.where(u"bid"_s, QString::fromStdString(match(req, 1))), pageOf(req, 2)));
}

} // namespace

QJsonObject feedVideoDetail(const Site &site, const httplib::Request &req, const std::string &id,
                            const QJsonObject &clipDetails)
{
    const QJsonObject video = loadCatalogue(site, req).video(QString::fromStdString(id));
    if (video.isEmpty())
        return {};
    // The clip name is the flv file name up to its first dot: ".../abc.v2.flv" gives "abc".
    // Catalogue fields overwrite the clip's, then "duration" is dropped whichever source supplied
    // it.
    const QString clip = QUrl(video.value(u"flv"_s).toString()).fileName().section(u'.', 0, 0);
    QJsonObject detail = clipDetails.value(clip).toObject();
    for (auto it = video.begin(); it != video.end(); ++it)
        detail.insert(it.key(), it.value());
    detail.remove(u"duration"_s);
    return detail;
}

QJsonArray feedVideos(const Site &site, const httplib::Request &req)
{
    return loadCatalogue(site, req).all();
}

void registerFeedRoutes(Site &site)
{
    using Req = const httplib::Request &;
    using Res = httplib::Response &;
    // The page is capture group 2; homeFeed does not read group 1.
    site.get(R"(/api/kavelApp_action-index_gameId-(\d{1,10})_appver-[^_/]{0,20}_page-(\d{1,6})\.html)",
             [&site](Req req, Res res) { homeFeed(site, req, res); });
    site.get(R"(/api/user_action-card_key-([0-9a-f]{0,64})_bid-(\d{1,20})_page-(\d{1,6})\.html)",
             [&site](Req req, Res res) { cardList(site, req, res); });
    // Group 1 is the key, group 2 the game id, group 3 the page; the menuid, type and time parts
    // are matched but not captured.
    site.get(R"(/api/kavelApp_action-top_key-([0-9a-f]{0,64})_menuid-\d{1,6}_type-[a-z]{1,12}_time-[a-z]{1,12}_gameId-(\d{1,20})_appver-[^_/]{0,20}_page-(\d{1,6})\.html)",
             [&site](Req req, Res res) { topList(site, req, res); });
    site.get(R"(/api/kavelApp_action-gameList_gameId-(\d{1,20})_appver-[^_/]{0,20}_page-(\d{1,6})\.html)",
             [&site](Req req, Res res) { gameList(site, req, res); });
    site.get(R"(/api/kavelApp_action-userList_bid-(\d{1,20})_appver-[^_/]{0,20}_page-(\d{1,6})\.html)",
             [&site](Req req, Res res) { uploaderList(site, req, res); });
}

} // namespace site
