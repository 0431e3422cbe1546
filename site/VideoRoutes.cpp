/*
 * Serves video details, comment pages, related lists, reports, play counting, subtitles, flowers,
 * follows and new comments from fixtures under data/video. Each lambda captures the same
 * VideoState through a shared_ptr, and the clicks, flowers and comments added while the site runs
 * live only in that state. Replies merge this state over the fixtures. Key-checked routes compare
 * the hex key taken from the path with the videoAPIKey setting. User routes turn the atoken into a
 * bid with atokenUser and require the same bid inside the metadata JSON. Flowers and follows also
 * use the account ledger, and when flowers holds both locks it takes the ledger's first.
 */
#include "AccountRoutes.h"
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

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace site {

namespace {

// Page n lists items (n-1)*10 to n*10-1 of the merged comments.
constexpr int kCommentsPerPage = 10;
// Counted in QString UTF-16 units, not in bytes.
constexpr qsizetype kMaximumCommentLength = 500;
// Thirty days, 2592000 seconds.
constexpr long kFlowerCookieSeconds = 30L * 24 * 3600;

// What the routes add to the fixtures while the site runs.
struct VideoState {
    // One mutex guards all three maps and the comment id counter.
    std::mutex mutex;
    std::map<std::string, QJsonArray> newComments; // newest first, by video id
    std::map<std::string, int> extraClicks;
    std::map<std::string, int> extraFlowers;
    // Each posted comment takes the next id and sends it as a string.
    qint64 nextCommentId = 900001;
};

std::string match(const httplib::Request &req, size_t index)
{
    // Gives an empty string for a group the route's pattern does not have.
    return req.matches.size() > index ? req.matches[index].str() : std::string();
}

QJsonObject loadJsonFixture(const Site &site, const httplib::Request &req, const std::string &path)
{
    auto text = readDataFile(site, path);
    if (!text)
        return {};
    QByteArray bytes = QByteArray::fromStdString(*text);
    // "{{base}}" is replaced before parsing, so links inside fixtures point back at this site. A
    // missing file, invalid JSON or a non-object all give an empty object, which callers read as
    // nothing found.
    bytes.replace("{{base}}", QByteArray::fromStdString(baseUrl(site, req)));
    return QJsonDocument::fromJson(bytes).object();
}

void sendObject(httplib::Response &res, const QJsonObject &object,
                const std::string &contentType = "application/json; charset=utf-8")
{
    sendJson(res, QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), contentType);
}

bool keyHolds(const std::string &key)
{
    // The settings value is read on each request.
    return digestEquals(kit::Settings::instance().string(u"videoAPIKey"_s).toStdString(), key);
}

void sendKeyFailure(httplib::Response &res)
{
    sendObject(res, {{u"code"_s, -1}, {u"msg"_s, u"key error"_s}});
}

std::optional<QJsonObject> parseMetadata(const std::string &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Unlike loadJsonFixture, bad text gives nullopt here, so callers can answer with a parameter
    // error.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A JSON value read the way the client writes ids: a text or a number.
std::string idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toStdString();
    // Numbers go through toInteger, so 42 and "42" both give "42".
    if (value.isDouble())
        return std::to_string(value.toInteger());
    return {};
}

qint32 int32Of(const std::string &text)
{
    char *end = nullptr;
    // Text is parsed up to its first non-digit, and the result is clamped to int32, so
    // "99999999999" gives 2147483647.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return qint32(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void sendParameterError(httplib::Response &res)
{
    sendResult(res, 9002, "参数错误");
}

// A video of videos.json, else of the feeds' catalogue; empty when neither has it.
QJsonObject findVideo(const Site &site, const httplib::Request &req, const std::string &id)
{
    const QJsonObject videos = loadJsonFixture(site, req, "video/videos.json").value(u"videos"_s).toObject();
    const QJsonObject video = videos.value(QString::fromStdString(id)).toObject();
    // The fixture's videos are passed on so feedVideoDetail can use them.
    return video.isEmpty() ? feedVideoDetail(site, req, id, videos) : video;
}

// Whether data/video/flower-props.json lists the user's flowers as expired.
bool flowerPropsExpired(const Site &site, const httplib::Request &req, const std::string &bid)
{
    // QJsonArray::contains compares JSON values, so only string entries can match the bid.
    return loadJsonFixture(site, req, "video/flower-props.json").value(u"expired"_s).toArray().contains(
        QString::fromStdString(bid));
}

// The comments of a video as its pages list them: those posted since the start, newest first,
// then the fixture's. Call with the state locked.
QJsonArray allComments(const Site &site, const httplib::Request &req, VideoState &state, const std::string &id)
{
    // operator[] adds an empty list for an id not seen before. The new comments come first, then
    // the fixture's are appended.
    QJsonArray all = state.newComments[id];
    for (const QJsonValue &item : loadJsonFixture(site, req, "video/comments.json").value(QString::fromStdString(id)).toArray())
        all.append(item);
    return all;
}

void detail(const Site &site, const std::shared_ptr<VideoState> &state, const httplib::Request &req,
            httplib::Response &res)
{
    if (!keyHolds(match(req, 1)))
        return sendKeyFailure(res);
    const std::string id = match(req, 2);
    // The fixture is loaded once and used both for the video and for the arrayReply list.
    const QJsonObject fixture = loadJsonFixture(site, req, "video/videos.json");
    QJsonObject video = fixture.value(u"videos"_s).toObject().value(QString::fromStdString(id)).toObject();
    if (video.isEmpty())
        video = feedVideoDetail(site, req, id, fixture.value(u"videos"_s).toObject());
    if (video.isEmpty())
        return sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"视频不存在"_s}});
    {
        std::lock_guard lock(state->mutex);
        // operator[] starts unseen ids at 0, so a video nobody played shows its fixture counts.
        video[u"click"_s] = video.value(u"click"_s).toInt() + state->extraClicks[id];
        video[u"flower"_s] = video.value(u"flower"_s).toInt() + state->extraFlowers[id];
    }
    // Ids listed under arrayReply are answered as a one-element array instead of a bare object.
    if (fixture.value(u"arrayReply"_s).toArray().contains(QString::fromStdString(id)))
        return sendJson(res, QJsonDocument(QJsonArray{video}).toJson(QJsonDocument::Compact).toStdString());
    sendObject(res, video);
}

void comments(const Site &site, const std::shared_ptr<VideoState> &state, const httplib::Request &req,
              httplib::Response &res)
{
    if (!keyHolds(match(req, 1)))
        return sendKeyFailure(res);
    const std::string id = match(req, 2);
    // The page group is digits, and anything below 1 becomes 1; page 2 starts at index 10.
    const int page = std::max(1, std::atoi(match(req, 3).c_str()));
    QJsonArray all;
    {
        std::lock_guard lock(state->mutex);
        all = allComments(site, req, *state, id);
    }
    QJsonArray list;
    // A page past the end gives an empty list with code 0.
    for (qsizetype i = qsizetype(page - 1) * kCommentsPerPage; i < all.size() && list.size() < kCommentsPerPage; ++i)
        list.append(all.at(i));
    sendObject(res, {{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"list"_s, list}});
}

void related(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    // Only the cid group is used to look up the list, and an unknown cid gives an empty array.
    const QJsonArray videos = loadJsonFixture(site, req, "video/related.json").value(QString::fromStdString(match(req, 1))).toArray();
    sendObject(res, {{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"video"_s, videos}});
}

void report(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    if (!keyHolds(match(req, 1)))
        return sendKeyFailure(res);
    // Success answers code 1 and a missing video code 0.
    if (!findVideo(site, req, match(req, 2)).isEmpty())
        sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"举报成功"_s}});
    else
        sendObject(res, {{u"code"_s, 0}, {u"msg"_s, u"视频不存在"_s}});
}

void playStatistics(const std::shared_ptr<VideoState> &state, const httplib::Request &req, httplib::Response &res)
{
    const auto metadata = parseMetadata(param(req, "metadata"));
    // The id is not looked up, so any non-empty id gets its click count raised.
    if (!metadata || param(req, "get_stats") != "1" || idText(metadata->value(u"id"_s)).empty())
        return sendResult(res, -1, "参数错误");
    std::lock_guard lock(state->mutex);
    ++state->extraClicks[idText(metadata->value(u"id"_s))];
    sendResult(res, 0, "ok");
}

void subtitles(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    // The path group allows only digits, so the name cannot leave the subtitles folder.
    serveFixture(site, req, res, "video/subtitles/" + match(req, 1) + ".xml", "text/xml; charset=utf-8");
}

void flowers(const Site &site, const std::shared_ptr<VideoState> &state, const httplib::Request &req,
             httplib::Response &res)
{
    // The checks run in this order: token, metadata bid, video, tag and count, own video, user,
    // expiry, balance. The order decides which code the client gets.
    const auto bid = atokenUser(req, param(req, "atoken"));
    if (!bid)
        return sendAtokenFailure(res);
    const auto metadata = parseMetadata(param(req, "metadata"));
    if (!metadata || idText(metadata->value(u"bid"_s)) != *bid)
        return sendParameterError(res);
    const std::string id = idText(metadata->value(u"id"_s));
    const QJsonObject video = findVideo(site, req, id);
    if (video.isEmpty())
        return sendResult(res, 7502, "视频不存在");

    const auto &settings = kit::Settings::instance();
    // The product is computed in 64 bits from the clamped id and bid. With multiplier 3 and addend
    // 5, id "10" and bid "7" expect a tag of 3*10+7+5 = 42.
    const qint64 expectedTag = qint64(int32Of(id)) * settings.integer(u"flowerTagMultiplier"_s)
        + qint64(int32Of(*bid)) + settings.integer(u"flowerTagAddend"_s);
    const QJsonValue tag = metadata->value(u"tag"_s);
    const int num = metadata->value(u"num"_s).toInt();
    // The tag must be a JSON number. A num that is missing or not an integer reads as 0 and is
    // rejected.
    if (!tag.isDouble() || tag.toInteger() != expectedTag || num < 1)
        return sendParameterError(res);

    const std::string uploader = video.value(u"bid"_s).toString().toStdString();
    if (uploader == *bid)
        return sendResult(res, 7506, "不能给自己的作品送鲜花哦");
    const auto user = findUserByBid(site, req, *bid);
    if (!user)
        return sendResult(res, 17, "用户不存在");
    if (flowerPropsExpired(site, req, *bid))
        return sendResult(res, 7501, "鲜花道具已过期");

    AccountLedger &ledger = accountLedger(site);
    // The ledger stays locked from the balance read to the deduction, so two requests cannot spend
    // the same flowers. flowersLeft runs first, before the count is read.
    std::lock_guard ledgerLock(ledger.mutex);
    flowersLeft(ledger, *user);
    int &left = ledger.flowersLeft[*bid];
    if (left < num)
        return sendResult(res, 7500, "鲜花数不足");
    left -= num;
    {
        std::lock_guard lock(state->mutex);
        state->extraFlowers[id] += num;
    }
    CookieOptions options;
    options.maxAgeSeconds = kFlowerCookieSeconds;
    // The "f" cookie carries the remaining count for thirty days.
    setCookie(res, "f", std::to_string(left), options);
    // isTfans is 1 when the ledger records this user as a fan of the uploader.
    const int isFan = ledger.follows.count({*bid, uploader}) ? 1 : 0;
    sendObject(res, {{u"code"_s, 0},
                     {u"msg"_s, u"赠送成功"_s},
                     {u"isTfans"_s, isFan},
                     {u"data"_s, QJsonObject{{u"useNum"_s, num}}}});
}

void follow(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const auto fan = atokenUser(req, param(req, "atoken"));
    if (!fan)
        return sendAtokenFailure(res);
    // Only action=addSubscribe is accepted, and the user to follow comes from the bid parameter.
    if (param(req, "action") != "addSubscribe")
        return sendParameterError(res);
    const std::string target = param(req, "bid");
    if (target == *fan)
        return sendResult(res, -1, "不能粉自己哦");
    if (!findUserByBid(site, req, target))
        return sendResult(res, 17, "用户不存在");
    AccountLedger &ledger = accountLedger(site);
    std::lock_guard lock(ledger.mutex);
    // follows holds (fan, target) pairs, so a repeated follow fails to insert and gets 8401.
    if (!ledger.follows.insert({*fan, target}).second)
        return sendResult(res, 8401, "已经是粉丝了");
    sendResult(res, 0, "关注成功");
}

void insertComment(const Site &site, const std::shared_ptr<VideoState> &state, const httplib::Request &req,
                   httplib::Response &res)
{
    const std::string html = "text/html; charset=utf-8";
    const auto bid = atokenUser(req, param(req, "atoken"));
    if (!bid)
        return sendAtokenFailure(res);
    const auto metadata = parseMetadata(param(req, "metadata"));
    // The metadata bid must be the token's user, and mobile must be "1".
    if (!metadata || idText(metadata->value(u"bid"_s)) != *bid || param(req, "mobile") != "1")
        return sendParameterError(res);
    QString comment = metadata->value(u"comment"_s).toString();
    // Content errors here are sent as text/html with code 1, while a missing user gets the JSON
    // envelope.
    if (comment.trimmed().isEmpty())
        return sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"评论内容不能为空"_s}}, html);
    if (comment.size() > kMaximumCommentLength)
        return sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"评论内容太长了"_s}}, html);
    const std::string cid = idText(metadata->value(u"cid"_s));
    if (findVideo(site, req, cid).isEmpty())
        return sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"视频不存在"_s}}, html);
    const auto user = findUserByBid(site, req, *bid);
    if (!user)
        return sendResult(res, 17, "用户不存在");

    // The lock is held from the reply lookup to the prepend, so the id counter and the list change
    // together.
    std::lock_guard lock(state->mutex);
    const bool isReply = metadata->contains(u"replyID"_s);
    if (isReply) {
        // A reply names whom it answers, as the site's pages show it.
        const std::string replied = idText(metadata->value(u"replyID"_s));
        QJsonObject target;
        // Comments posted during this run are searched too, and among duplicate ids the last one
        // wins.
        for (const QJsonValue &item : allComments(site, req, *state, cid))
            if (idText(item.toObject().value(u"id"_s)) == replied)
                target = item.toObject();
        if (target.isEmpty())
            return sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"回复的评论不存在"_s}}, html);
        // The reply prefix, the target's nick and a full-width colon go in front unless the text
        // already starts with the prefix.
        if (!comment.startsWith(u"回复"_s))
            comment = u"回复"_s + target.value(u"nick"_s).toString() + u"："_s + comment;
    }
    // The user's "normal" field is sent as "big", and time is in Unix seconds.
    const QJsonObject item{
        {u"id"_s, QString::number(state->nextCommentId++)},
        {u"bid"_s, user->value(u"bid"_s)},
        {u"nick"_s, user->value(u"nick"_s)},
        {u"big"_s, user->value(u"normal"_s)},
        {u"comment"_s, comment},
        {u"time"_s, qint64(std::time(nullptr))},
    };
    // Prepending keeps the newest comment first, the order allComments expects.
    state->newComments[cid].prepend(item);
    sendObject(res, {{u"code"_s, 0}, {u"msg"_s, isReply ? u"回复成功"_s : u"评论成功"_s}, {u"data"_s, item}}, html);
}

} // namespace

void registerVideoRoutes(Site &site)
{
    // Each registration gets its own state. The site is captured by reference, and the site owns
    // these routes.
    auto state = std::make_shared<VideoState>();
    using Req = const httplib::Request &;
    using Res = httplib::Response &;
    // The key group takes up to 64 lowercase hex characters and the cid group up to 20 digits,
    // read as groups 1 and 2.
    site.get(R"(/api/kavelApp_action-getCardById_key-([0-9a-f]{0,64})_cid-(\d{1,20})\.html)",
             [&site, state](Req req, Res res) { detail(site, state, req, res); });
    site.get(R"(/api/kavelApp_action-getComment_key-([0-9a-f]{0,64})_cid-(\d{1,20})_page-(\d{1,6})\.html)",
             [&site, state](Req req, Res res) { comments(site, state, req, res); });
    site.get(R"(/api/kavelApp_action-xifenAssetRelative_cid-(\d{1,20})_gameid-(\d{1,20})\.html)",
             [&site](Req req, Res res) { related(site, req, res); });
    // The optional appver part does not capture, so the key and cid stay groups 1 and 2.
    site.get(R"(/api/kavelApp_action-reportVideo_key-([0-9a-f]{0,64})_cid-(\d{1,20})(?:_appver-i[0-9.]{1,20})?\.html)",
             [&site](Req req, Res res) { report(site, req, res); });
    site.get(R"(/app/www/apps/InfoForPlaySet\.php)", [state](Req req, Res res) { playStatistics(state, req, res); });
    site.get(R"(/subtitles/(\d{1,20})\.xml)", [&site](Req req, Res res) { subtitles(site, req, res); });
    site.get(R"(/bus/property/sendFlower\.php)", [&site, state](Req req, Res res) { flowers(site, state, req, res); });
    site.get(R"(/app/www/apps/subscribe\.php)", [&site](Req req, Res res) { follow(site, req, res); });
    // The only POST route; param reads its fields from the urlencoded body.
    site.post(R"(/bus/comment/insert\.php)", [&site, state](Req req, Res res) { insertComment(site, state, req, res); });
    site.get(R"(/guideMobile\.txt)", [&site](Req req, Res res) {
        serveFixture(site, req, res, "video/guideMobile.txt", "text/plain; charset=utf-8");
    });
}

} // namespace site
