#include "AccountRoutes.h"

#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace site {

namespace {

constexpr long kKeepLoginSeconds = 30L * 24 * 3600;

std::string atokenSecret()
{
    return kit::Settings::instance().string(u"atokenSecret"_s).toStdString();
}

QJsonArray loadUsers(const Site &site, const httplib::Request &req)
{
    auto text = readDataFile(site, "account/users.json");
    if (!text)
        return {};
    QByteArray bytes = QByteArray::fromStdString(*text);
    bytes.replace("{{base}}", QByteArray::fromStdString(baseUrl(site, req)));
    return QJsonDocument::fromJson(bytes).object().value(u"users"_s).toArray();
}

std::optional<QJsonObject> findUser(const Site &site, const httplib::Request &req, const QString &field,
                                    const std::string &value)
{
    for (const QJsonValue &item : loadUsers(site, req)) {
        const QJsonObject user = item.toObject();
        if (user.value(field).toString().toStdString() == value)
            return user;
    }
    return std::nullopt;
}

std::string text(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString().toStdString();
}

void sendObject(httplib::Response &res, const QJsonObject &object, const std::string &contentType)
{
    sendJson(res, QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), contentType);
}

std::mutex &ledgersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const Site *, std::shared_ptr<AccountLedger>> &ledgers()
{
    static std::map<const Site *, std::shared_ptr<AccountLedger>> map;
    return map;
}

// The login form of the mobile host. Wrong password and unknown user both answer code 12; "hasReg"
// tells them apart. The session is six cookies; keeplogin makes them outlive the app.
void login(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string html = "text/html; charset=utf-8";
    if (param(req, "action") != "login") {
        sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"参数错误"_s}}, html);
        return;
    }
    const auto user = findUser(site, req, u"user"_s, param(req, "user"));
    if (!user) {
        sendObject(res, {{u"code"_s, 12}, {u"msg"_s, u"用户不存在"_s}, {u"hasReg"_s, 0}}, html);
        return;
    }
    const std::string stored = text(*user, u"passwordMD5"_s);
    if (stored.empty() || !digestEquals(stored, param(req, "password"))) {
        sendObject(res, {{u"code"_s, 12}, {u"msg"_s, u"密码不正确"_s}, {u"hasReg"_s, 1}}, html);
        return;
    }

    const std::string bid = text(*user, u"bid"_s);
    const std::string tokenTime = std::to_string(std::time(nullptr));
    int flowers = 0;
    {
        AccountLedger &ledger = accountLedger(site);
        std::lock_guard lock(ledger.mutex);
        flowers = flowersLeft(ledger, *user);
    }
    CookieOptions options;
    options.maxAgeSeconds = param(req, "keeplogin") == "1" ? kKeepLoginSeconds : -1;
    // The nickname travels percent-encoded; a "+" in it stays a plus sign.
    const std::string nick = QUrl::toPercentEncoding(user->value(u"nick"_s).toString(), "+").toStdString();
    setCookie(res, "at", sessionToken(bid, tokenTime), options);
    setCookie(res, "t", tokenTime, options);
    setCookie(res, "f", std::to_string(flowers), options);
    setCookie(res, "b", bid, options);
    setCookie(res, "n", nick, options);
    setCookie(res, "wvp", text(*user, u"wvp"_s), options);
    sendObject(res,
               {{u"code"_s, 0},
                {u"msg"_s, u"登录成功"_s},
                {u"data"_s, QJsonObject{{u"bid"_s, user->value(u"bid"_s)}, {u"nickname"_s, user->value(u"nick"_s)}}}},
               html);
}

// The counts data of the main web host: "home_action-numdata_bid-<id>_appver-i<version>.html".
void countsData(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string bid = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    const auto user = findUser(site, req, u"bid"_s, bid);
    if (!user) {
        sendObject(res, {{u"code"_s, 17}, {u"msg"_s, u"用户不存在"_s}}, "text/html; charset=utf-8");
        return;
    }
    int flowers = 0;
    int fans = user->value(u"fans"_s).toInt();
    {
        AccountLedger &ledger = accountLedger(site);
        std::lock_guard lock(ledger.mutex);
        flowers = flowersLeft(ledger, *user);
        for (const auto &[fan, followed] : ledger.follows)
            fans += followed == bid;
    }
    const QJsonObject data{
        {u"bid"_s, user->value(u"bid"_s)},
        {u"nickname"_s, user->value(u"nick"_s)},
        {u"normal"_s, user->value(u"normal"_s)},
        {u"sid"_s, user->value(u"sid"_s)},
        {u"fansNum"_s, fans},
        {u"followNum"_s, user->value(u"follow"_s)},
        {u"videoNum"_s, user->value(u"videos"_s)},
        {u"flowerNum"_s, flowers},
        {u"goldNum"_s, user->value(u"gold"_s)},
    };
    sendObject(res, {{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"data"_s, data}}, "text/html; charset=utf-8");
}

} // namespace

std::optional<QJsonObject> findUserByBid(const Site &site, const httplib::Request &req, const std::string &bid)
{
    return findUser(site, req, u"bid"_s, bid);
}

std::string sessionToken(const std::string &bid, const std::string &tokenTime)
{
    return md5Hex("session|" + bid + "|" + tokenTime + "|" + atokenSecret());
}

std::optional<std::string> atokenUser(const httplib::Request &req, const std::string &atoken)
{
    const std::string bid = cookie(req, "b");
    const std::string token = cookie(req, "at");
    const std::string tokenTime = cookie(req, "t");
    if (bid.empty() || token.empty() || tokenTime.empty() || !digestEquals(sessionToken(bid, tokenTime), token))
        return std::nullopt;
    // A query carries the atoken as it is: an escaped "@" there is not what the app sends.
    if (const auto raw = rawQueryParam(req, "atoken"); raw && *raw != atoken)
        return std::nullopt;
    const std::string suffix = "@V2";
    if (atoken.size() != 32 + suffix.size() || atoken.compare(32, suffix.size(), suffix) != 0)
        return std::nullopt;
    if (!digestEquals(md5Hex(bid + token + tokenTime + atokenSecret()), atoken.substr(0, 32)))
        return std::nullopt;
    return bid;
}

void sendAtokenFailure(httplib::Response &res)
{
    sendResult(res, 9001, "登录已失效，请重新登录");
}

AccountLedger &accountLedger(const Site &site)
{
    std::lock_guard lock(ledgersMutex());
    auto &slot = ledgers()[&site];
    if (!slot)
        slot = std::make_shared<AccountLedger>();
    return *slot;
}

int flowersLeft(AccountLedger &ledger, const QJsonObject &user)
{
    const std::string bid = text(user, u"bid"_s);
    auto it = ledger.flowersLeft.find(bid);
    if (it == ledger.flowersLeft.end())
        it = ledger.flowersLeft.emplace(bid, user.value(u"flower"_s).toInt()).first;
    return it->second;
}

void registerAccountRoutes(Site &site)
{
    {
        // A site built where an earlier one lived starts with a fresh ledger.
        std::lock_guard lock(ledgersMutex());
        ledgers()[&site] = std::make_shared<AccountLedger>();
    }
    site.post(R"(/login\.php)", [&site](const httplib::Request &req, httplib::Response &res) { login(site, req, res); });
    site.get(R"(/mobile/apps/home_action-numdata_bid-(\d{1,20})_appver-[^/]*\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) { countsData(site, req, res); });
}

} // namespace site
