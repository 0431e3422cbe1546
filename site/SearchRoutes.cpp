#include "FeedRoutes.h"
#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// The search: the hot keywords of data/search/search.json, and a search over the catalogue's
// videos by title, game and uploader name, paged, with the number of hits.
namespace site {

namespace {

struct SearchQuery {
    QString keyword;
    int page = 1;
};

QJsonObject searchFixture(const Site &site)
{
    const auto text = readDataFile(site, "search/search.json");
    return text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject();
}

// "/api/search_key-<keyword>_appver-<version>_page-<n>.html", read from the path as sent. The
// keyword is everything between "search_key-" and the closing version and page segments, so a
// keyword holding "_" or "-" (which no encoding hides) still reads whole; it is decoded once.
std::optional<SearchQuery> parseSearchPath(const std::string &target)
{
    const std::string prefix = "/api/search_key-";
    const std::string path = target.substr(0, target.find('?'));
    if (path.rfind(prefix, 0) != 0 || path.size() < 5 || path.compare(path.size() - 5, 5, ".html") != 0)
        return std::nullopt;
    const std::string rest = path.substr(prefix.size(), path.size() - prefix.size() - 5);
    const auto pageMark = rest.rfind("_page-");
    if (pageMark == std::string::npos)
        return std::nullopt;
    const std::string page = rest.substr(pageMark + 6);
    if (page.empty() || page.size() > 6 || !std::all_of(page.begin(), page.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto versionMark = rest.rfind("_appver-", pageMark);
    if (versionMark == std::string::npos)
        return std::nullopt;
    const std::string version = rest.substr(versionMark + 8, pageMark - versionMark - 8);
    if (version.size() > 32 || version.find('_') != std::string::npos)
        return std::nullopt;
    SearchQuery query;
    query.keyword = QUrl::fromPercentEncoding(QByteArray::fromStdString(rest.substr(0, versionMark)));
    query.page = std::max(1, std::stoi(page));
    return query;
}

// Every word of the keyword (split at white space) is somewhere in the title, game or uploader
// name, in any letter case.
bool matches(const QJsonObject &video, const QStringList &words)
{
    const QString text = video.value(u"title"_s).toString() + u'\n' + video.value(u"game"_s).toString() + u'\n'
                         + video.value(u"nickname"_s).toString();
    return std::all_of(words.begin(), words.end(),
                       [&text](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
}

void search(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::optional<SearchQuery> query = parseSearchPath(req.target);
    if (!query)
        return sendNotFound(res);
    const QStringList words = query->keyword.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    QList<QJsonObject> hits;
    if (!words.isEmpty())
        for (const QJsonValue &video : feedVideos(site, req))
            if (matches(video.toObject(), words))
                hits.append(video.toObject());
    // The most played first.
    std::stable_sort(hits.begin(), hits.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"click"_s).toInteger() > b.value(u"click"_s).toInteger();
    });
    const int pageSize = std::max(1, searchFixture(site).value(u"pageSize"_s).toInt(10));
    QJsonArray data;
    for (qsizetype i = qsizetype(query->page - 1) * pageSize; i < hits.size() && data.size() < pageSize; ++i)
        data.append(hits.at(i));
    const QJsonObject reply{{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"total"_s, hits.size()}, {u"data"_s, data}};
    sendJson(res, QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
}

void hotKeywords(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    if (param(req, "action") != "hotKeywords")
        return sendResult(res, -1, "unknown action");
    const QJsonArray keywords = searchFixture(site).value(u"hotKeywords"_s).toArray();
    sendJson(res, QJsonDocument(keywords).toJson(QJsonDocument::Compact).toStdString());
}

} // namespace

void registerSearchRoutes(Site &site)
{
    // The path as decoded may hold anything the keyword held; the handler reads it as sent.
    site.get(R"(/api/search_key-[\s\S]*)", [&site](const httplib::Request &req, httplib::Response &res) { search(site, req, res); });
    site.get(R"(/mobile/apps/search\.php)", [&site](const httplib::Request &req, httplib::Response &res) { hotKeywords(site, req, res); });
}

} // namespace site
