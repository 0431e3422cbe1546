/*
 * Serves a device's points on a site: task counts and balances, credits from offer-wall networks,
 * a paged mall, gift cards and the "jifen.php" actions. Each site has one PointsLedger, found
 * through a process-wide map under its own mutex. Every handler then locks the ledger's mutex
 * before touching accounts, and pointsAccount fills the ledger from the fixture on its first call.
 * Once an account is made from the fixture, its balance grows only through the credit route and
 * the first-login grant, and shrinks only when a mall item is exchanged. Signed actions are
 * checked in the dispatcher before their handler runs, against an MD5 over sorted key/value pairs
 * plus a salt from the settings.
 */
#include "PointsRoutes.h"

#include "AccountRoutes.h"
#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include "kit/core/Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace site {

namespace {

// The real server answers the shared GETs as HTML and the balance as XML; the app accepts both.
const std::string kHtml = "text/html; charset=utf-8";
const std::string kXml = "text/xml; charset=utf-8";

// Result codes sent through sendResult when a signed action's token fails or the action is not in
// the table.
constexpr int kBadToken = 403;
constexpr int kUnknownAction = 404;
// Bounds what one credit may add, so a stray call cannot overflow a balance.
constexpr long long kMaxCredit = 100000;
// What the first login of an app install brings a device.
constexpr long long kFirstLoginGrant = 50;
// The exchange's refusals.
constexpr int kNotEnoughPoints = 23004;
constexpr int kSoldOut = 23005;

// Guards only the map of ledgers below; each ledger's contents are guarded by the ledger's own
// mutex.
std::mutex &ledgersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The ledger of each Site, keyed by its address; an entry is made on first lookup or replaced by
// registerPointsRoutes.
std::map<const Site *, std::shared_ptr<PointsLedger>> &ledgers()
{
    static std::map<const Site *, std::shared_ptr<PointsLedger>> map;
    return map;
}

// Reads "jifen" and one count per known network. A missing key reads as 0, so every network in
// pointsNetworks gets an entry, and keys for other networks are ignored.
PointsAccount accountFrom(const QJsonObject &object)
{
    PointsAccount account;
    account.jifen = object.value(u"jifen"_s).toInteger();
    for (const std::string &network : pointsNetworks())
        account.finished[network] = object.value(QString::fromStdString(network)).toInteger();
    return account;
}

// Fills the ledger from data/points/accounts.json once; call with the ledger locked.
void loadAccounts(const Site &site, PointsLedger &ledger)
{
    if (ledger.loaded)
        return;
    // Marked loaded before reading, so a missing or unparsable file is not read again, and the
    // ledger keeps no accounts and a zeroed default.
    ledger.loaded = true;
    const auto text = readDataFile(site, "points/accounts.json");
    if (!text)
        return;
    // Invalid JSON gives an empty object here, so "default" and "devices" both read as empty.
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    ledger.defaultAccount = accountFrom(root.value(u"default"_s).toObject());
    const QJsonObject devices = root.value(u"devices"_s).toObject();
    // Device keys are stored as the fixture spells them, while callers look devices up in path
    // form, so a key with upper case or '-' is never matched.
    for (auto it = devices.begin(); it != devices.end(); ++it)
        ledger.accounts[it.key().toStdString()] = accountFrom(it.value().toObject());
}

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QueryPairs queryOf(const httplib::Request &req)
{
    // Only the query string of the target is parsed and a POST body is not read here, so the
    // action and signed values must be in the URL.
    const auto mark = req.target.find('?');
    return mark == std::string::npos ? QueryPairs{} : parseFormText(req.target.substr(mark + 1));
}

const std::string *find(const QueryPairs &pairs, const std::string &key)
{
    // The first pair with the key wins and later duplicates are ignored. The pointer points into
    // pairs and is valid only while pairs lives.
    for (const auto &[k, v] : pairs)
        if (k == key)
            return &v;
    return nullptr;
}

std::string matched(const httplib::Request &req, size_t index)
{
    // Capture groups of the route's regex; an index past them gives an empty string rather than
    // throwing.
    return req.matches.size() > index ? req.matches[index].str() : std::string();
}

// The counts reply holds code 0, the balance, the total of finished tasks, and one count per
// network the account holds.
void sendCounts(const Site &site, const std::string &udid, httplib::Response &res)
{
    PointsLedger &ledger = pointsLedger(site);
    std::lock_guard lock(ledger.mutex);
    const PointsAccount &account = pointsAccount(site, ledger, udid);
    QJsonObject reply{{u"code"_s, 0}, {u"jifen"_s, account.jifen}, {u"task"_s, account.tasks()}};
    for (const auto &[network, count] : account.finished)
        reply.insert(QString::fromStdString(network), count);
    sendJson(res, compact(reply), kHtml);
}

// The offer-wall config and the two path-form reads of a device's points.
void registerTaskRoutes(Site &site)
{
    // The config is the fixture as stored; the app id in the path is matched but not read.
    site.get(R"(/mobile/apps/jifen_action-getConfig_appType-ios_appId-(\d{1,4})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 serveFixture(site, req, res, "points/config.json", kHtml);
             });
    // Capture 2 is the udid. The pattern already limits it to lower-case letters and digits, so no
    // path-form conversion is applied.
    site.get(R"(/mobile/apps/jifen_action-get_appType-ios_appId-(\d{1,4})_udid-([0-9a-z]{1,64})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) { sendCounts(site, matched(req, 2), res); });
    site.get(R"(/mobile/apps/jifen_action-getjifen_udid-([0-9a-z]{1,64})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 PointsLedger &ledger = pointsLedger(site);
                 std::lock_guard lock(ledger.mutex);
                 const PointsAccount &account = pointsAccount(site, ledger, matched(req, 1));
                 // The same balance as the counts route, but with only code and balance, sent with
                 // the XML content type.
                 sendJson(res, compact({{u"code"_s, 0}, {u"jifen"_s, account.jifen}}), kXml);
             });
}

// What a network's server does when a device finished one of its tasks: "adname", "udid" (raw or
// path form) and "points" (10 when missing). The sample site's only way for balances to grow.
void registerCreditRoute(Site &site)
{
    // One handler serves GET and POST alike.
    const auto credit = [&site](const httplib::Request &req, httplib::Response &res) {
        const std::string network = param(req, "adname");
        // The udid is turned into path form, so the raw "AB-12" and the path form "abx12" credit
        // the same account.
        const std::string udid = udidPathForm(param(req, "udid"));
        const auto &networks = pointsNetworks();
        // At most 9 characters are kept, so the value cannot exceed 999,999,999 before the bound
        // check. The leading "0" lets an empty value parse: "" gives 0, "-5" becomes "0-5", which
        // stoll reads as 0, and a missing value becomes "010", that is 10.
        const long long points = std::stoll("0" + param(req, "points", "10").substr(0, 9));
        // Rejects an unknown network, an empty or over-long udid, or more than kMaxCredit points.
        // A credit of 0 passes and still counts a finished task.
        if (std::find(networks.begin(), networks.end(), network) == networks.end() || udid.empty()
            || udid.size() > 64 || points > kMaxCredit) {
            sendResult(res, 1, "参数错误");
            return;
        }
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        PointsAccount &account = pointsAccount(site, ledger, udid);
        account.jifen += points;
        // A network not yet in the map starts at 0 here.
        account.finished[network] += 1;
        sendJson(res, compact({{u"code"_s, 0}, {u"jifen"_s, account.jifen}, {u"task"_s, account.tasks()}}));
    };
    site.get(R"(/offerwall/credit)", credit);
    site.post(R"(/offerwall/credit)", credit);
}

using Action = std::function<void(const httplib::Request &, const QueryPairs &, httplib::Response &)>;
using Actions = std::map<std::string, Action>;

// data/points/mall.json: the items, the exchange time buckets and the task gifts.
QJsonObject mallFixture(const Site &site)
{
    // Read and parsed from disk on every call, so fixture edits show on the next request. A
    // missing or invalid file gives an empty object, whose lists read as empty.
    const auto text = readDataFile(site, "points/mall.json");
    return text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject();
}

// Links in the fixture start "{{host}}": this site, without a scheme, as the app's links come.
QString linkOnThisSite(const QString &link, const std::string &base)
{
    QString host = QString::fromStdString(base);
    host.remove(u"http://"_s);
    return QString(link).replace(u"{{host}}"_s, host);
}

bool isDigits(const std::string *text, size_t maxLength)
{
    // False for null, empty, longer than maxLength, or any character outside ASCII digits; "007"
    // passes.
    return text && !text->empty() && text->size() <= maxLength
           && std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
}

QJsonObject findById(const QJsonArray &entries, const std::string &id)
{
    // Compares each entry's "id" as a string, and the first match wins. No match gives an empty
    // object, which callers test with isEmpty.
    for (const QJsonValue &entry : entries)
        if (entry.toObject().value(u"id"_s).toString().toStdString() == id)
            return entry.toObject();
    return {};
}

// A card whose number and password follow from the device, the gift and the card's serial.
PointsGift makeGift(PointsLedger &ledger, const std::string &udid, const QJsonObject &entry, bool withCard,
                    const std::string &base)
{
    PointsGift gift;
    gift.id = entry.value(u"id"_s).toString().toStdString();
    gift.name = entry.value(u"name"_s).toString().toStdString();
    // validDays defaults to 30, so a gift without it expires 30 × 86400 = 2,592,000 seconds after
    // now.
    gift.expire = QDateTime::currentSecsSinceEpoch() + entry.value(u"validDays"_s).toInteger(30) * 86400;
    // Without a card the gift keeps empty card, tip and url and canClick 0, and ledger.cards is
    // not advanced.
    if (!withCard)
        return gift;
    // The counter is advanced first, so two cards for the same device and gift still differ.
    const std::string digest = md5Hex(udid + "#" + gift.id + "#" + std::to_string(++ledger.cards));
    gift.keyNum = "KV";
    for (size_t i = 0; i < 10; ++i)
        gift.keyNum += char('0' + std::stoi(digest.substr(i * 2, 2), nullptr, 16) % 10);
    // Hex characters 20 to 27 of the digest, upper case, eight characters.
    gift.keyPass = QString::fromStdString(digest.substr(20, 8)).toUpper().toStdString();
    gift.tip = entry.value(u"tip"_s).toString().toStdString();
    gift.url = linkOnThisSite(entry.value(u"url"_s).toString(), base).toStdString();
    gift.canClick = entry.value(u"canClick"_s).toInteger();
    return gift;
}

QJsonObject giftJson(const PointsGift &gift)
{
    return {{u"id"_s, QString::fromStdString(gift.id)},
            {u"name"_s, QString::fromStdString(gift.name)},
            {u"expire"_s, gift.expire},
            {u"key_num"_s, QString::fromStdString(gift.keyNum)},
            {u"key_pass"_s, QString::fromStdString(gift.keyPass)},
            {u"tip"_s, QString::fromStdString(gift.tip)},
            {u"url"_s, QString::fromStdString(gift.url)},
            {u"canClick"_s, gift.canClick}};
}

// A successful exchange or claim: the card at the top level (what the mall reads) and in "data".
void sendCard(httplib::Response &res, const PointsGift &gift)
{
    // The card under keys the gift list does not use: "key" and "pass" rather than "key_num" and
    // "key_pass".
    const QJsonObject data{{u"name"_s, QString::fromStdString(gift.name)},
                           {u"key"_s, QString::fromStdString(gift.keyNum)},
                           {u"pass"_s, QString::fromStdString(gift.keyPass)},
                           {u"tip"_s, QString::fromStdString(gift.tip)},
                           {u"url"_s, QString::fromStdString(gift.url)},
                           {u"canClick"_s, gift.canClick}};
    sendJson(res,
             compact({{u"code"_s, 0}, {u"msg"_s, u"兑换成功"_s}, {u"pass"_s, QString::fromStdString(gift.keyPass)},
                      {u"data"_s, data}}),
             kHtml);
}

void sendCode(httplib::Response &res, int code, const QString &msg)
{
    // Used for refusals and plain messages; an accepted complaint sends code 0 through it.
    sendJson(res, compact({{u"code"_s, code}, {u"msg"_s, msg}}), kHtml);
}

// The mall's pages, "…_page-<n>_rows-<r>.html": the items of that page and the time buckets.
void registerMallRoutes(Site &site)
{
    site.get(R"(/mobile/apps/jifen_action-getItems_appver-i([0-9A-Za-z.%+-]{1,32})_appid-(\d{1,4})_page-(\d{1,6})_rows-(\d{1,3})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 // Page is at least 1 and rows is kept within 1 to 100, so page 0 reads as page 1
                 // and 500 rows as 100.
                 const long long page = std::max(1LL, std::stoll(matched(req, 3)));
                 const long long rows = std::clamp(std::stoll(matched(req, 4)), 1LL, 100LL);
                 const QJsonObject mall = mallFixture(site);
                 const QJsonArray items = mall.value(u"items"_s).toArray();
                 const QString base = QString::fromStdString(baseUrl(site, req));
                 QJsonArray data;
                 // Page 2 with 10 rows covers items 10 to 19; a page past the end gives an empty
                 // data array, not an error.
                 for (long long i = (page - 1) * rows; i < page * rows && i < items.size(); ++i) {
                     const QJsonObject item = items.at(i).toObject();
                     const QString id = item.value(u"id"_s).toString();
                     data.append(QJsonObject{{u"id"_s, id},
                                             {u"name"_s, item.value(u"name"_s)},
                                             {u"description"_s, item.value(u"description"_s)},
                                             {u"points"_s, item.value(u"points"_s)},
                                             {u"pic"_s, base + u"/static/mall/"_s + id + u".jpg"_s}});
                 }
                 sendJson(res,
                          compact({{u"code"_s, 0}, {u"data"_s, data},
                                   {u"timeBucket"_s, mall.value(u"timeBucket"_s).toArray()}}),
                          kXml);
             });
    // Where a gift's link leads: how to use a card.
    site.get(R"(/mobile/apps/gift_help\.html)", [&site](const httplib::Request &req, httplib::Response &res) {
        serveFixture(site, req, res, "points/gift_help.html", "text/html; charset=utf-8");
    });
}

// The device's gifts: the task gifts it has earned and not claimed wait for their card; what it
// exchanged or claimed is its own, newest first.
void addGiftActions(Site &site, Actions &actions)
{
    actions["getMyItems"] = [&site](const httplib::Request &, const QueryPairs &query, httplib::Response &res) {
        // The dispatcher's token check requires udid in the query, so it is present by the time
        // this runs.
        const std::string *udid = find(query, "udid");
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        const PointsAccount &account = pointsAccount(site, ledger, udidPathForm(udid ? *udid : std::string()));
        QJsonArray waiting;
        // A task gift waits once the total of finished tasks reaches its "tasks" count and its id
        // is not yet claimed. Its expiry is computed afresh on each call, the same way makeGift
        // computes it.
        for (const QJsonValue &value : mallFixture(site).value(u"taskGifts"_s).toArray()) {
            const QJsonObject gift = value.toObject();
            const std::string id = gift.value(u"id"_s).toString().toStdString();
            const auto &claimed = account.claimedTaskGifts;
            if (account.tasks() < gift.value(u"tasks"_s).toInteger()
                || std::find(claimed.begin(), claimed.end(), id) != claimed.end())
                continue;
            waiting.append(QJsonObject{
                {u"id"_s, gift.value(u"id"_s)},
                {u"name"_s, gift.value(u"name"_s)},
                {u"expire"_s, QDateTime::currentSecsSinceEpoch() + gift.value(u"validDays"_s).toInteger(30) * 86400}});
        }
        QJsonArray mine;
        // Already newest first, since each gift is inserted at the front.
        for (const PointsGift &gift : account.gifts)
            mine.append(giftJson(gift));
        sendJson(res, compact({{u"code"_s, 0}, {u"waitExchange"_s, waiting}, {u"myItems"_s, mine}}), kHtml);
    };

    // An item of the mall for points, or the card of a task gift the device earned.
    actions["jifenExchange"] = [&site](const httplib::Request &req, const QueryPairs &query, httplib::Response &res) {
        const std::string *udid = find(query, "udid");
        const std::string *itemId = find(query, "itemid");
        // A missing udid or item id, or a udid over 64 characters, answers code 1 before the login
        // check.
        if (!udid || udid->empty() || udid->size() > 64 || !itemId) {
            sendCode(res, 1, u"参数错误"_s);
            return;
        }
        // The bid must be 1 to 20 digits, otherwise the reply is code 2. No user lookup is made
        // here, unlike buChang.
        if (!isDigits(find(query, "bid"), 20)) {
            sendCode(res, 2, u"请先登录"_s);
            return;
        }
        // The base URL and fixture are read before the ledger lock is taken.
        const std::string base = baseUrl(site, req);
        const QJsonObject mall = mallFixture(site);
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        const std::string device = udidPathForm(*udid);
        PointsAccount &account = pointsAccount(site, ledger, device);

        // Task gifts are tried first, so an id present in both lists is claimed as a task gift,
        // costing no points and ignoring stock.
        const QJsonObject taskGift = findById(mall.value(u"taskGifts"_s).toArray(), *itemId);
        if (!taskGift.isEmpty()) {
            auto &claimed = account.claimedTaskGifts;
            if (account.tasks() < taskGift.value(u"tasks"_s).toInteger()
                || std::find(claimed.begin(), claimed.end(), *itemId) != claimed.end()) {
                sendCode(res, 1, u"礼包已领取或还未达到领取条件"_s);
                return;
            }
            claimed.push_back(*itemId);
            // Task gifts always carry a card. Inserting at the front keeps gifts newest first and
            // makes front() the card just made.
            account.gifts.insert(account.gifts.begin(), makeGift(ledger, device, taskGift, true, base));
            sendCard(res, account.gifts.front());
            return;
        }

        const QJsonObject item = findById(mall.value(u"items"_s).toArray(), *itemId);
        if (item.isEmpty()) {
            sendCode(res, 1, u"兑换失败，该商品不存在"_s);
            return;
        }
        // Stock is enforced only when the item names one. sold counts exchanges by all devices,
        // and operator[] creates a 0 entry on the first check.
        if (item.contains(u"stock"_s) && ledger.sold[*itemId] >= item.value(u"stock"_s).toInteger()) {
            sendCode(res, kSoldOut, u"该商品已兑完，请选择其他商品"_s);
            return;
        }
        const long long price = item.value(u"points"_s).toInteger();
        // A missing "points" reads as 0, so such an item always passes this check.
        if (account.jifen < price) {
            sendCode(res, kNotEnoughPoints, u"您的余额不足，请先去完成任务"_s);
            return;
        }
        // Balance, sold count and gift list change together under the ledger lock taken above.
        account.jifen -= price;
        ++ledger.sold[*itemId];
        account.gifts.insert(account.gifts.begin(),
                             makeGift(ledger, device, item, item.value(u"card"_s).toBool(), base));
        sendCard(res, account.gifts.front());
    };

    // A network that did not credit a task: recorded nowhere, only checked.
    actions["complaint"] = [](const httplib::Request &req, const QueryPairs &, httplib::Response &res) {
        // Reads through param rather than the parsed query, and keeps nothing; only the reply
        // differs between valid and invalid input.
        const std::string appId = param(req, "appId");
        const std::string udid = param(req, "udid");
        const std::string content = param(req, "content");
        const std::string third = param(req, "third");
        const auto &networks = pointsNetworks();
        // Valid when appType is "ios", appId is 1 to 4 digits, udid is 1 to 64 characters, content
        // is 1 to 600 bytes, and third names a known network.
        const bool valid = param(req, "appType") == "ios" && isDigits(&appId, 4) && !udid.empty()
                           && udid.size() <= 64 && !content.empty() && content.size() <= 600
                           && std::find(networks.begin(), networks.end(), third) != networks.end();
        if (valid)
            sendCode(res, 0, u"提交成功"_s);
        else
            sendCode(res, 1, u"参数错误"_s);
    };
}

// "buChang": the one-time grant after the first login of an app install, unsigned. Once per device,
// for a known user; a device asking again is told it already has it.
void addFirstLoginGrantAction(Site &site, Actions &actions)
{
    actions["buChang"] = [&site](const httplib::Request &req, const QueryPairs &query, httplib::Response &res) {
        const std::string *udid = find(query, "udid");
        const std::string *bid = find(query, "bid");
        const std::string *appType = find(query, "appType");
        const std::string *appId = find(query, "appId");
        // The same test as isDigits(appId, 4).
        const bool editionIsNumber = appId && !appId->empty() && appId->size() <= 4
                                     && std::all_of(appId->begin(), appId->end(), [](char c) { return c >= '0' && c <= '9'; });
        // Also fails when bid names no user the site knows; every failure gives code 2.
        if (!udid || udid->empty() || udid->size() > 64 || !bid || !appType || *appType != "ios" || !editionIsNumber
            || !findUserByBid(site, req, *bid)) {
            sendResult(res, 2, "参数错误");
            return;
        }
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        const std::string device = udidPathForm(*udid);
        // insert reports false when the device is already in the set, which gives code 1 and
        // leaves the balance unchanged. Path form makes "AB-1" and "abx1" one device.
        if (!ledger.firstLoginGranted.insert(device).second) {
            sendJson(res, compact({{u"code"_s, 1}, {u"msg"_s, u"已经领取过"_s}}), kHtml);
            return;
        }
        PointsAccount &account = pointsAccount(site, ledger, device);
        // The grant is added on top of whatever the default account or earlier credits gave.
        account.jifen += kFirstLoginGrant;
        sendJson(res, compact({{u"code"_s, 0}, {u"msg"_s, u"补偿成功"_s}, {u"jifen"_s, account.jifen}}), kHtml);
    };
}

// "jifen.php?action=…": each feature adds its actions to the table; the signed ones are checked
// here, before any action runs.
void registerScriptRoutes(Site &site)
{
    // Filled once here and copied into the dispatcher, which outlives this function.
    Actions actions;
    addGiftActions(site, actions);
    addFirstLoginGrantAction(site, actions);

    const auto dispatch = [actions](const httplib::Request &req, httplib::Response &res) {
        const QueryPairs query = queryOf(req);
        const std::string *action = find(query, "action");
        // A missing action, or one not in the table, answers kUnknownAction.
        const auto it = action ? actions.find(*action) : actions.end();
        if (it == actions.end()) {
            sendResult(res, kUnknownAction, "未知操作");
            return;
        }
        bool holds = true;
        // Only getMyItems and jifenExchange are signed; complaint and buChang run with holds left
        // true.
        if (*action == "getMyItems")
            holds = pointsTokenHolds(query, "getMyItems",
                                     {{"appId", "appId"}, {"appType", "appType"}, {"appver", "appver"},
                                      {"bid", "bid"}, {"time", "time"}, {"udid", "udid"}});
        else if (*action == "jifenExchange")
            holds = exchangeTokenHolds(query,
                                       kit::Settings::instance().string(u"pointsExchangeSignature"_s).toStdString());
        if (!holds) {
            sendResult(res, kBadToken, "签名错误");
            return;
        }
        it->second(req, query, res);
    };
    site.get(R"(/mobile/apps/jifen\.php)", dispatch);
    site.post(R"(/mobile/apps/jifen\.php)", dispatch);
}

} // namespace

// The known networks. Credits and complaints must name one of these, and accountFrom reads one
// count per entry.
const std::vector<std::string> &pointsNetworks()
{
    static const std::vector<std::string> networks{"waps",      "youmi",  "yijifen", "dianjoy",
                                                   "miidi",     "cocounion", "dianru", "domob"};
    return networks;
}

long long PointsAccount::tasks() const
{
    // Task gifts compare their "tasks" threshold against this sum over all networks.
    long long sum = 0;
    for (const auto &[network, count] : finished)
        sum += count;
    return sum;
}

PointsLedger &pointsLedger(const Site &site)
{
    // The lock is held only while finding or making the entry; the returned ledger is then used
    // under its own mutex.
    std::lock_guard lock(ledgersMutex());
    auto &slot = ledgers()[&site];
    if (!slot)
        slot = std::make_shared<PointsLedger>();
    return *slot;
}

PointsAccount &pointsAccount(const Site &site, PointsLedger &ledger, const std::string &udid)
{
    loadAccounts(site, ledger);
    auto it = ledger.accounts.find(udid);
    if (it == ledger.accounts.end())
        it = ledger.accounts.emplace(udid, ledger.defaultAccount).first;
    return it->second;
}

std::string udidPathForm(const std::string &udid)
{
    std::string out = udid;
    // Lower case with '-' as 'x', so "AB-Cd" becomes "abxcd". The cast to unsigned char keeps
    // tolower defined for bytes above 127.
    for (char &c : out)
        c = c == '-' ? 'x' : char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string pointsToken(const std::string &action, const QueryPairs &signedValues, const std::string &salt)
{
    QueryPairs sorted = signedValues;
    // Sorted by key in byte order, so capitals sort early: "appId" precedes "appType", and "appid"
    // precedes "appver". The sort is stable, so equal keys keep their order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // For example, action "getMyItems" over appId 3 and bid 7 hashes
    // "action#getMyItems%appId#3%bid#7%" followed by the salt.
    std::string text = "action#" + action + "%";
    for (const auto &[key, value] : sorted)
        text += key + "#" + value + "%";
    return md5Hex(text + salt);
}

bool pointsTokenHolds(const QueryPairs &query, const std::string &action,
                      const std::vector<std::pair<std::string, std::string>> &signedKeys)
{
    const std::string *token = find(query, "token");
    if (!token)
        return false;
    QueryPairs values;
    // Each pair gives the name that is signed and the query key that is read; any missing key
    // fails the check at once.
    for (const auto &[signedName, queryName] : signedKeys) {
        const std::string *value = find(query, queryName);
        if (!value)
            return false;
        values.emplace_back(signedName, *value);
    }
    // Read on each call, so a changed salt applies to the next request.
    const std::string salt = kit::Settings::instance().string(u"pointsSalt"_s).toStdString();
    const std::string expected = pointsToken(action, values, salt);
    // The app sends lower case only.
    return *token == expected && digestEquals(expected, *token);
}

bool exchangeTokenHolds(const QueryPairs &query, const std::string &accepted)
{
    // The "hub" form signs appType and signs appId under its own name; it is skipped when only
    // "mall" is accepted.
    const bool hub = accepted != "mall"
                     && pointsTokenHolds(query, "jifenExchange",
                                         {{"appId", "appId"}, {"appType", "appType"}, {"appver", "appver"},
                                          {"bid", "bid"}, {"itemid", "itemid"}, {"time", "time"}, {"udid", "udid"}});
    // The "mall" form signs appId under "appid" and leaves appType out; it is skipped when only
    // "hub" is accepted. Any other setting value, "both" included, tries both forms.
    const bool mall = accepted != "hub"
                      && pointsTokenHolds(query, "jifenExchange",
                                          {{"appid", "appId"}, {"appver", "appver"}, {"bid", "bid"},
                                           {"itemid", "itemid"}, {"time", "time"}, {"udid", "udid"}});
    return hub || mall;
}

// The points API, mall, gifts, claims and complaints.
void registerPointsRoutes(Site &site)
{
    {
        // A site built where an earlier one lived starts with a fresh ledger.
        std::lock_guard lock(ledgersMutex());
        // Replaces any ledger left under this address before the routes are added.
        ledgers()[&site] = std::make_shared<PointsLedger>();
    }
    registerTaskRoutes(site);
    registerCreditRoute(site);
    registerMallRoutes(site);
    registerScriptRoutes(site);
}

} // namespace site
