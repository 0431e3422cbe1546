#include "AccountRoutes.h"
#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace site {

namespace {

const std::string kHtml = "text/html; charset=utf-8";

// The account pages the login and register screens open in the web page: password recovery and
// the user agreement, from data/pages/account/.
void registerAccountPages(Site &site)
{
    // Both pages are served as stored files through serveFixture, with no slots filled.
    site.get(R"(/getpass\.php)", [&site](const httplib::Request &req, httplib::Response &res) {
        serveFixture(site, req, res, "pages/account/getpass.html", kHtml);
    });
    site.get(R"(/about/srv\.html)", [&site](const httplib::Request &req, httplib::Response &res) {
        serveFixture(site, req, res, "pages/account/srv.html", kHtml);
    });
}

} // namespace

// ---- The in-app web pages: drawer entries, articles, user cards, my idols, the game page, the QQ
// login, the page of bridge commands and the about page. ----
namespace {

using Req = const httplib::Request &;
using Res = httplib::Response &;

// The QQ login's sample account: a site account without a password of its own.
const std::string kQQUserBid = "30001";

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The next search starts after the inserted text, so a value that contains its own placeholder
    // is not expanded again and cannot loop. For example, replacing "a" with "aa" in "ab" gives
    // "aab".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().toStdString();
}

std::string encodeComponent(const std::string &text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

// A page of data/pages/ with "{{base}}" and the given slots filled; nothing when it is missing.
std::optional<std::string> renderPage(const Site &site, Req req, const std::string &name,
                                      const std::vector<std::pair<std::string, std::string>> &slots)
{
    // Slots are filled before "{{base}}", so a slot value that itself contains "{{base}}" also
    // gets the base URL. Placeholders with no matching slot stay in the page as they are.
    auto text = readDataFile(site, "pages/" + name);
    if (!text)
        return std::nullopt;
    for (const auto &[slot, value] : slots)
        replaceAll(*text, "{{" + slot + "}}", value);
    replaceAll(*text, "{{base}}", baseUrl(site, req));
    return text;
}

void sendPage(const Site &site, Req req, Res res, const std::string &name,
              const std::vector<std::pair<std::string, std::string>> &slots)
{
    const auto page = renderPage(site, req, name, slots);
    // A missing template answers 404 rather than an empty page.
    if (!page) {
        sendNotFound(res);
        return;
    }
    res.set_content(*page, kHtml);
}

QJsonObject loadJson(const Site &site, Req req, const std::string &relativePath)
{
    auto text = readDataFile(site, relativePath);
    // A missing file gives an empty object, and so does text that is not a JSON object, because
    // the null document's object() is empty. Callers treat that as "not found".
    if (!text)
        return {};
    // The base is filled into the raw text before parsing, so URLs inside the fixture's strings
    // come out absolute.
    replaceAll(*text, "{{base}}", baseUrl(site, req));
    return QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
}

std::string listItem(const std::string &href, const QString &title, const QString &summary)
{
    // Only the title and summary are escaped. The href is inserted as given, so callers pass URLs
    // they built themselves or bridge links.
    return "<li><a href=\"" + href + "\"><div class=\"title\">" + escapeHtml(title) + "</div><div class=\"summary\">"
           + escapeHtml(summary) + "</div></a></li>\n";
}

// A bridge link: the command and its argument, percent-encoded as the app reads it.
std::string bridgeLink(const QJsonObject &action)
{
    if (action.contains(u"href"_s))
        return escapeHtml(action.value(u"href"_s).toString());
    std::string link = "kavel-vw://" + action.value(u"command"_s).toString().toStdString();
    if (action.contains(u"argument"_s))
        link += "/" + encodeComponent(action.value(u"argument"_s).toString().toStdString());
    return link;
}

std::string actionButtons(const QJsonArray &actions)
{
    // An empty array gives an empty string, so the page's actions slot disappears instead of
    // showing an empty div.
    if (actions.isEmpty())
        return {};
    std::string html = "<div class=\"actions\">";
    for (const QJsonValue &value : actions) {
        const QJsonObject action = value.toObject();
        const bool plain = action.value(u"plain"_s).toBool();
        html += "<a class=\"button" + std::string(plain ? " plain" : "") + "\" href=\"" + bridgeLink(action) + "\">"
                + escapeHtml(action.value(u"label"_s).toString()) + "</a>";
    }
    return html + "</div>";
}

// "news_action-list_gameId-1_appver-i1.0_page-1.html": a section's articles (groups: section, page).
void sectionList(const Site &site, Req req, Res res)
{
    const std::string section = req.matches[1].str();
    // The section name from the URL selects a key of sections.json. An unknown section gives an
    // empty object and a 404.
    const QJsonObject data = loadJson(site, req, "pages/sections.json").value(QString::fromStdString(section)).toObject();
    if (data.isEmpty()) {
        sendNotFound(res);
        return;
    }
    std::string items;
    for (const QJsonValue &value : data.value(u"articles"_s).toArray()) {
        const QJsonObject article = value.toObject();
        // Each link points at the detail route registered below. For section "news" and id 101, it
        // is <base>/mobile/news_action-detail_id-101.html.
        const std::string href = baseUrl(site, req) + "/mobile/" + section + "_action-detail_id-"
                                 + std::to_string(article.value(u"id"_s).toInt()) + ".html";
        items += listItem(href, article.value(u"title"_s).toString(), article.value(u"summary"_s).toString());
    }
    sendPage(site, req, res, "list.html",
             {{"title", escapeHtml(data.value(u"title"_s).toString())},
              {"intro", escapeHtml(data.value(u"intro"_s).toString())},
              {"actions", actionButtons(data.value(u"actions"_s).toArray())},
              {"items", items},
              {"page", req.matches[2].str()}});
}

// "news_action-detail_id-101.html": one article, with its video when it has one.
void sectionArticle(const Site &site, Req req, Res res)
{
    const std::string section = req.matches[1].str();
    // The route allows at most six digits, so stoi cannot overflow here.
    const int id = std::stoi(req.matches[2].str());
    const QJsonObject data = loadJson(site, req, "pages/sections.json").value(QString::fromStdString(section)).toObject();
    for (const QJsonValue &value : data.value(u"articles"_s).toArray()) {
        const QJsonObject article = value.toObject();
        if (article.value(u"id"_s).toInt() != id)
            continue;
        QJsonArray actions;
        // An article with a "video" gets one button, a bridge link that plays that video through
        // the "video" command.
        if (article.contains(u"video"_s))
            actions.append(QJsonObject{{u"label"_s, u"看相关视频"_s}, {u"command"_s, u"video"_s},
                                       {u"argument"_s, article.value(u"video"_s)}});
        sendPage(site, req, res, "article.html",
                 {{"title", escapeHtml(article.value(u"title"_s).toString())},
                  {"section", escapeHtml(data.value(u"title"_s).toString())},
                  {"body", escapeHtml(article.value(u"body"_s).toString())},
                  {"actions", actionButtons(actions)}});
        return;
    }
    // Reached when the section is unknown or none of its articles has this id.
    sendNotFound(res);
}

// The videos of an uploader, as bridge links that play them.
std::string videoItems(const Site &site, Req req, const std::string &bid)
{
    std::string items;
    // "videos" is an object keyed per video, so the loop walks its values. Their order follows the
    // keys, not the order in the file.
    const QJsonObject videos = loadJson(site, req, "video/videos.json").value(u"videos"_s).toObject();
    for (const QJsonValue &value : videos) {
        const QJsonObject video = value.toObject();
        if (video.value(u"bid"_s).toString().toStdString() != bid)
            continue;
        items += listItem("kavel-vw://video/" + video.value(u"id"_s).toString().toStdString(),
                          video.value(u"title"_s).toString(), video.value(u"nickname"_s).toString());
    }
    // When there are no videos, a single placeholder item is shown so the list is never blank.
    return items.empty() ? "<li><a><div class=\"summary\">还没有视频</div></a></li>" : items;
}

// "home_action-card_bid-30001.html": a user's card. Following needs a signed-in visitor.
void userCard(const Site &site, Req req, Res res)
{
    const std::string bid = req.matches[1].str();
    const auto user = findUserByBid(site, req, bid);
    if (!user) {
        sendNotFound(res);
        return;
    }
    // Only the presence of the "b" cookie is checked, not whether it names a real session. Any
    // value swaps the login button for a note.
    const std::string visitor = cookie(req, "b");
    const std::string fansAction = visitor.empty()
                                       ? "<a class=\"button\" href=\"kavel-vw://login\">登录后关注TA</a>"
                                       : "<span class=\"note\">已登录，可以在视频页关注TA</span>";
    sendPage(site, req, res, "card.html",
             {{"nick", escapeHtml(user->value(u"nick"_s).toString())},
              {"avatar", escapeHtml(user->value(u"normal"_s).toString())},
              {"fans", std::to_string(user->value(u"fans"_s).toInt())},
              {"follow", std::to_string(user->value(u"follow"_s).toInt())},
              {"videos", std::to_string(user->value(u"videos"_s).toInt())},
              {"fansAction", fansAction},
              {"items", videoItems(site, req, bid)}});
}

// "home.php?action=idol&bid=10086&from=ios": the uploaders a user follows.
void idols(const Site &site, Req req, Res res)
{
    const std::string bid = param(req, "bid");
    // Anything other than action=idol, or an unknown bid, answers 404.
    const auto user = param(req, "action") == "idol" ? findUserByBid(site, req, bid) : std::nullopt;
    if (!user) {
        sendNotFound(res);
        return;
    }
    std::string items;
    // The followed uploaders are a fixed pair. One that findUserByBid cannot find is skipped
    // instead of failing the page.
    for (const std::string idol : {"30001", "30002"}) {
        if (const auto uploader = findUserByBid(site, req, idol))
            items += listItem(baseUrl(site, req) + "/mobile/home_action-card_bid-" + idol + ".html?from=ios",
                              uploader->value(u"nick"_s).toString(),
                              u"粉丝 %1 · 视频 %2"_s.arg(uploader->value(u"fans"_s).toInt())
                                  .arg(uploader->value(u"videos"_s).toInt()));
    }
    sendPage(site, req, res, "idols.html", {{"nick", escapeHtml(user->value(u"nick"_s).toString())}, {"items", items}});
}

// "login.php?action=todirect&refURL=...": the QQ login page; its buttons lead to the QQ status page.
void qqLogin(const Site &site, Req req, Res res)
{
    if (param(req, "action") != "todirect") {
        sendNotFound(res);
        return;
    }
    // The status slot is an absolute URL, so the page's buttons reach qqStatus on the same host
    // whatever the template says.
    sendPage(site, req, res, "qqlogin.html", {{"status", baseUrl(site, req) + "/mobile/login.php?action=qqstatus"}});
}

// "mobile/login.php?action=qqstatus": the outcome of the QQ login. A granted login brings the
// sample QQ account's session cookies; the page then hands the result to the app.
void qqStatus(const Site &site, Req req, Res res)
{
    if (param(req, "action") != "qqstatus") {
        sendNotFound(res);
        return;
    }
    const auto user = findUserByBid(site, req, kQQUserBid);
    // The login is refused when a "deny" parameter with any non-empty value is present, or when
    // the sample account does not exist. Cookies are set only on success.
    const bool granted = param(req, "deny").empty() && user;
    if (granted)
        setSessionCookies(site, res, *user, {});
    const QJsonObject reply = granted ? QJsonObject{{u"code"_s, 1}, {u"msg"_s, u"登录成功"_s},
                                                    {u"bid"_s, QString::fromStdString(kQQUserBid)}}
                                      : QJsonObject{{u"code"_s, 0}, {u"msg"_s, u"用户取消了授权"_s}};
    // The compact JSON is then percent-encoded, so the template can carry the reply inside a URL
    // to the app.
    const std::string json = QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
    sendPage(site, req, res, "qqstatus.html",
             {{"message", granted ? "登录成功，正在返回卡维尔…" : "已取消授权"}, {"reply", encodeComponent(json)}});
}

void bridgePage(const Site &site, Req req, Res res)
{
    const std::string base = baseUrl(site, req);
    // Both URLs are percent-encoded so they can serve as arguments of bridge commands. They point
    // at the about page registered below and at an image served under /static/.
    sendPage(site, req, res, "bridge.html",
             {{"openout", encodeComponent(base + "/about/index.html")},
              {"download", encodeComponent(base + "/static/drawer/events.png")}});
}

void registerWebPages(Site &site)
{
    site.get(R"(/mobile/pages\.css)", [&site](Req req, Res res) {
        serveFixture(site, req, res, "pages/style.css", "text/css; charset=utf-8");
    });
    // The gameId and appver parts of the name are matched but never read; only the section and
    // page groups reach sectionList.
    site.get(R"(/mobile/(news|guide|items|forum|events)_action-list_gameId-\d{1,6}_appver-[^/_]{0,20}_page-(\d{1,4})\.html)",
             [&site](Req req, Res res) { sectionList(site, req, res); });
    site.get(R"(/mobile/(news|guide|items|forum|events)_action-detail_id-(\d{1,6})\.html)",
             [&site](Req req, Res res) { sectionArticle(site, req, res); });
    site.get(R"(/mobile/home_action-card_bid-(\d{1,20})\.html)", [&site](Req req, Res res) { userCard(site, req, res); });
    site.get(R"(/mobile/home\.php)", [&site](Req req, Res res) { idols(site, req, res); });
    site.get(R"(/mobile/game_action-game_gameid-(\d{1,20})\.html)", [&site](Req req, Res res) {
        // Only digits reach the gid slot, because the route admits nothing else.
        sendPage(site, req, res, "game.html", {{"gid", req.matches[1].str()}});
    });
    site.get(R"(/login\.php)", [&site](Req req, Res res) { qqLogin(site, req, res); });
    site.get(R"(/mobile/login\.php)", [&site](Req req, Res res) { qqStatus(site, req, res); });
    site.get(R"(/mobile/bridge\.html)", [&site](Req req, Res res) { bridgePage(site, req, res); });
    site.get(R"(/about/index\.html)", [&site](Req req, Res res) { sendPage(site, req, res, "about.html", {}); });
}

} // namespace

// The HTML pages: drawer entries, user cards, password recovery, agreement, QQ login, bridge links.
void registerPagesRoutes(Site &site)
{
    // The two groups register different paths. Note that /login.php and /mobile/login.php are
    // separate routes with separate handlers.
    registerAccountPages(site);
    registerWebPages(site);
}

} // namespace site
