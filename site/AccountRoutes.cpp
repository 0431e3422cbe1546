/*
 * Serves a local site's account routes: login, a user's counts, and email verification and signup,
 * each answering a compact JSON object. Users come from two sources. One is the users.json
 * fixture, re-read on every lookup with "{{base}}" rewritten. The other is a per-site
 * AccountLedger in memory, which holds accounts registered since start, flowers left and follows.
 * A session is six cookies whose "at" token is derived from the user id, the login time and a
 * settings secret, so atokenUser can check it without a session table. registerAccountRoutes gives
 * the site a fresh ledger; accountLedger otherwise creates one lazily.
 */
#include "AccountRoutes.h"

#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace site {

namespace {

// 30 days, 2,592,000 seconds: the cookie lifetime when keeplogin is "1".
constexpr long kKeepLoginSeconds = 30L * 24 * 3600;
// A new account's welcome gift.
constexpr int kNewAccountFlowers = 20;

std::string atokenSecret()
{
    return kit::Settings::instance().string(u"atokenSecret"_s).toStdString();
}

// A missing file, or one that is not a JSON object, gives an empty list, and then only registered
// accounts can be found.
QJsonArray loadUsers(const Site &site, const httplib::Request &req)
{
    auto text = readDataFile(site, "account/users.json");
    if (!text)
        return {};
    QByteArray bytes = QByteArray::fromStdString(*text);
    // The placeholder is replaced before parsing, so URLs in the fixture point at the base URL the
    // request came in on.
    bytes.replace("{{base}}", QByteArray::fromStdString(baseUrl(site, req)));
    return QJsonDocument::fromJson(bytes).object().value(u"users"_s).toArray();
}

// The fixture is searched before the ledger, so a fixture user wins over a registered one with the
// same value. Values are compared as strings; a field holding a number reads as an empty string.
std::optional<QJsonObject> findUser(const Site &site, const httplib::Request &req, const QString &field,
                                    const std::string &value)
{
    for (const QJsonValue &item : loadUsers(site, req)) {
        const QJsonObject user = item.toObject();
        if (user.value(field).toString().toStdString() == value)
            return user;
    }
    AccountLedger &ledger = accountLedger(site);
    // The ledger lock is taken here, and std::mutex is not recursive, so calling this while
    // holding ledger.mutex deadlocks.
    std::lock_guard lock(ledger.mutex);
    for (const QJsonObject &user : ledger.registered)
        if (user.value(field).toString().toStdString() == value)
            return user;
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

// Function-local statics are built on first use, so nothing depends on the order in which globals
// are initialised.
std::mutex &ledgersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Keyed by the Site's address. Entries are only replaced, never erased, by the code here.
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
    // The empty check comes first, so an account without a passwordMD5 never logs in, whatever the
    // password sent.
    if (stored.empty() || !digestEquals(stored, param(req, "password"))) {
        sendObject(res, {{u"code"_s, 12}, {u"msg"_s, u"密码不正确"_s}, {u"hasReg"_s, 1}}, html);
        return;
    }

    CookieOptions options;
    options.maxAgeSeconds = param(req, "keeplogin") == "1" ? kKeepLoginSeconds : -1;
    setSessionCookies(site, res, *user, options);
    sendObject(res,
               {{u"code"_s, 0},
                {u"msg"_s, u"登录成功"_s},
                {u"data"_s, QJsonObject{{u"bid"_s, user->value(u"bid"_s)}, {u"nickname"_s, user->value(u"nick"_s)}}}},
               html);
}

// The counts data of the main web host: "home_action-numdata_bid-<id>_appver-i<version>.html".
void countsData(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    // The route's pattern makes group 1 one to twenty digits; the size guard only protects a call
    // without that match.
    const std::string bid = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    const auto user = findUser(site, req, u"bid"_s, bid);
    if (!user) {
        sendObject(res, {{u"code"_s, 17}, {u"msg"_s, u"用户不存在"_s}}, "text/html; charset=utf-8");
        return;
    }
    int flowers = 0;
    // The fan count is the fixture's "fans" plus each ledger follow whose followed id is this
    // user. A bool adds 0 or 1, so fans 3 with two such pairs gives 5.
    int fans = user->value(u"fans"_s).toInt();
    {
        AccountLedger &ledger = accountLedger(site);
        std::lock_guard lock(ledger.mutex);
        // Reading the flowers also seeds the ledger entry from the fixture's "flower" on first
        // use.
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

// The registration key the app sends with an address: the digest of the address and the salt, the
// key text "10" appended, three pairs of positions exchanged, digested again. Empty when the
// settings are unusable, and then no key holds.
std::string registrationKey(const std::string &email)
{
    const auto &settings = kit::Settings::instance();
    const std::string salt = settings.string(u"registrationSalt"_s).toStdString();
    const QVariantList pairs = settings.value(u"registrationSwapPairs"_s).toList();
    if (salt.empty() || pairs.size() != 3)
        return {};
    const std::string original = md5Hex(email + salt) + "10";
    std::string mixed = original;
    for (const QVariant &item : pairs) {
        const QVariantList pair = item.toList();
        // A missing entry reads as -1 and fails the range check. Positions are kept below 32, so
        // the "10" suffix is never moved.
        const int a = pair.value(0, -1).toInt();
        const int b = pair.value(1, -1).toInt();
        if (pair.size() != 2 || a < 0 || b < 0 || a >= 32 || b >= 32)
            return {};
        mixed[size_t(a)] = original[size_t(b)];
        mixed[size_t(b)] = original[size_t(a)];
    }
    return md5Hex(mixed);
}

// The parsed metadata object, its "login", and whether its "type" and "key" passed the
// registration check.
struct Metadata {
    QJsonObject object;
    std::string login;
    bool keyHolds = false;
};

// The JSON object of the "metadata" parameter. The plain copies of its fields that the signup also
// appends to the query are not read: the metadata is what the registration service goes by.
Metadata readMetadata(const httplib::Request &req)
{
    Metadata out;
    out.object = QJsonDocument::fromJson(QByteArray::fromStdString(param(req, "metadata"))).object();
    out.login = out.object.value(u"login"_s).toString().toStdString();
    const std::string expected = registrationKey(out.login);
    // The type must be exactly 10 and the key must equal the derived one. When the settings give
    // no key, keyHolds is false without any comparison.
    out.keyHolds = !expected.empty() && out.object.value(u"type"_s).toInt() == 10
                   && digestEquals(expected, out.object.value(u"key"_s).toString().toStdString());
    return out;
}

bool isEmailAddress(const std::string &text)
{
    static const QRegularExpression pattern(uR"(^[^@\s"'<>]+@[^@\s"'<>&]+\.[^@\s"'<>&.]+$)"_s);
    return text.size() <= 64 && pattern.match(QString::fromStdString(text)).hasMatch();
}

// Answers 1 for an address that may register, -2 for one already taken, -3 for one that is no
// address, -4 for a request whose registration key does not hold.
void verifyEmail(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string html = "text/html; charset=utf-8";
    // The checks run in a fixed order (key, then format, then taken), so a bad key answers -4 even
    // for an address already registered.
    const Metadata metadata = readMetadata(req);
    if (!metadata.keyHolds)
        sendObject(res, {{u"code"_s, -4}, {u"msg"_s, u"参数错误"_s}}, html);
    else if (!isEmailAddress(metadata.login))
        sendObject(res, {{u"code"_s, -3}, {u"msg"_s, u"邮箱格式不正确"_s}}, html);
    else if (findUser(site, req, u"user"_s, metadata.login))
        sendObject(res, {{u"code"_s, -2}, {u"msg"_s, u"邮箱已经注册"_s}}, html);
    else
        sendObject(res, {{u"code"_s, 1}, {u"msg"_s, u"邮箱可以注册"_s}}, html);
}

// Creates an account that can log in at once with the same address and password. 6002: the address
// is taken; 6001: the registration key does not hold; 6003-6005: a field the app should have refused.
void signup(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string html = "text/html; charset=utf-8";
    const Metadata metadata = readMetadata(req);
    // Nickname length is counted in UTF-16 code units after trimming, and must be 1 to 8.
    const QString nickname = metadata.object.value(u"nickname"_s).toString().trimmed();
    // Lowercasing comes before the hex check, so an uppercase digest is accepted and stored in
    // lowercase.
    const std::string password = metadata.object.value(u"password"_s).toString().toLower().toStdString();
    const bool passwordIsDigest = password.size() == 32 && std::all_of(password.begin(), password.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (!metadata.keyHolds) {
        sendObject(res, {{u"code"_s, 6001}, {u"msg"_s, u"注册校验失败"_s}}, html);
        return;
    }
    if (!isEmailAddress(metadata.login)) {
        sendObject(res, {{u"code"_s, 6003}, {u"msg"_s, u"邮箱格式不正确"_s}}, html);
        return;
    }
    if (nickname.isEmpty() || nickname.size() > 8) {
        sendObject(res, {{u"code"_s, 6004}, {u"msg"_s, u"昵称须为1到8个字符"_s}}, html);
        return;
    }
    if (!passwordIsDigest) {
        sendObject(res, {{u"code"_s, 6005}, {u"msg"_s, u"密码格式不正确"_s}}, html);
        return;
    }
    // This first lookup covers both the fixture and the ledger; the recheck under the lock below
    // covers only the ledger.
    if (findUser(site, req, u"user"_s, metadata.login)) {
        sendObject(res, {{u"code"_s, 6002}, {u"msg"_s, u"邮箱已经存在"_s}}, html);
        return;
    }
    QString bid;
    {
        AccountLedger &ledger = accountLedger(site);
        std::lock_guard lock(ledger.mutex);
        // Checked again under the lock: two signups of one address may race.
        for (const QJsonObject &user : ledger.registered) {
            if (user.value(u"user"_s).toString().toStdString() == metadata.login) {
                sendObject(res, {{u"code"_s, 6002}, {u"msg"_s, u"邮箱已经存在"_s}}, html);
                return;
            }
        }
        // Ids count up from 50001, one per signup, and are never reused: the first signup gets
        // "50001".
        bid = QString::number(ledger.nextBid++);
        // The record has the fixture's fields, so login, countsData and setSessionCookies read it
        // like a fixture user; its "flower" of 20 seeds flowersLeft on first read.
        ledger.registered.push_back(QJsonObject{
            {u"user"_s, QString::fromStdString(metadata.login)},
            {u"passwordMD5"_s, QString::fromStdString(password)},
            {u"bid"_s, bid},
            {u"nick"_s, nickname},
            {u"wvp"_s, u"v0p0"_s},
            {u"flower"_s, kNewAccountFlowers},
            {u"sid"_s, bid},
            {u"normal"_s, u""_s},
            {u"fans"_s, 0},
            {u"follow"_s, 0},
            {u"videos"_s, 0},
            {u"gold"_s, 0},
        });
    }
    sendObject(res, {{u"code"_s, 0}, {u"msg"_s, u"注册成功"_s}, {u"data"_s, QJsonObject{{u"bid"_s, bid}}}}, html);
}

} // namespace

std::optional<QJsonObject> findUserByBid(const Site &site, const httplib::Request &req, const std::string &bid)
{
    return findUser(site, req, u"bid"_s, bid);
}

void setSessionCookies(const Site &site, httplib::Response &res, const QJsonObject &user, const CookieOptions &options)
{
    const std::string bid = text(user, u"bid"_s);
    // Seconds since the epoch at login. The same string goes into the "t" cookie and into the
    // token, so a check needs both.
    const std::string tokenTime = std::to_string(std::time(nullptr));
    int flowers = 0;
    {
        AccountLedger &ledger = accountLedger(site);
        std::lock_guard lock(ledger.mutex);
        flowers = flowersLeft(ledger, user);
    }
    // The nickname travels percent-encoded; a "+" in it stays a plus sign.
    const std::string nick = QUrl::toPercentEncoding(user.value(u"nick"_s).toString(), "+").toStdString();
    setCookie(res, "at", sessionToken(bid, tokenTime), options);
    setCookie(res, "t", tokenTime, options);
    setCookie(res, "f", std::to_string(flowers), options);
    setCookie(res, "b", bid, options);
    setCookie(res, "n", nick, options);
    setCookie(res, "wvp", text(user, u"wvp"_s), options);
}

std::string sessionToken(const std::string &bid, const std::string &tokenTime)
{
    // The parts are joined with "|": bid "7" at time "123" digests "session|7|123|" followed by
    // the secret.
    return md5Hex("session|" + bid + "|" + tokenTime + "|" + atokenSecret());
}

std::optional<std::string> atokenUser(const httplib::Request &req, const std::string &atoken)
{
    const std::string bid = cookie(req, "b");
    const std::string token = cookie(req, "at");
    const std::string tokenTime = cookie(req, "t");
    // Nothing here compares the token time with the clock; a token holds as long as the cookies
    // and the secret are unchanged.
    if (bid.empty() || token.empty() || tokenTime.empty() || !digestEquals(sessionToken(bid, tokenTime), token))
        return std::nullopt;
    // A query carries the atoken as it is: an escaped "@" there is not what the app sends.
    if (const auto raw = rawQueryParam(req, "atoken"); raw && *raw != atoken)
        return std::nullopt;
    // An atoken is 35 characters: a 32-digit digest followed by "@V2". The digest covers bid, "at"
    // token, time and secret, concatenated with no separators.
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

// Creates the ledger on first use when registerAccountRoutes has not already done so.
AccountLedger &accountLedger(const Site &site)
{
    std::lock_guard lock(ledgersMutex());
    auto &slot = ledgers()[&site];
    if (!slot)
        slot = std::make_shared<AccountLedger>();
    return *slot;
}

// The ledger entry is created once from "flower" (0 when it is absent or not a number) and
// afterwards wins over the fixture.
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
        // The entry is replaced even when one exists, so a new Site at a reused address does not
        // inherit another site's ledger.
        ledgers()[&site] = std::make_shared<AccountLedger>();
    }
    // The handlers capture site by reference, so the Site must outlive the routes it serves.
    site.post(R"(/login\.php)", [&site](const httplib::Request &req, httplib::Response &res) { login(site, req, res); });
    site.get(R"(/mobile/apps/home_action-numdata_bid-(\d{1,20})_appver-[^/]*\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) { countsData(site, req, res); });
    // The registration service of the main web host: "mobile.php?action=…&metadata=<JSON>".
    site.get(R"(/api/mobile\.php)", [&site](const httplib::Request &req, httplib::Response &res) {
        // Any other action, or none at all, answers code -1.
        const std::string action = param(req, "action");
        if (action == "verifyEmail")
            verifyEmail(site, req, res);
        else if (action == "signup")
            signup(site, req, res);
        else
            sendObject(res, {{u"code"_s, -1}, {u"msg"_s, u"未知操作"_s}}, "text/html; charset=utf-8");
    });
}

} // namespace site
