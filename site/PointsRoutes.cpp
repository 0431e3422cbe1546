#include "PointsRoutes.h"

#include "AccountRoutes.h"
#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include "kit/core/Settings.h"

#include <QByteArray>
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

constexpr int kBadToken = 403;
constexpr int kUnknownAction = 404;
// Bounds what one credit may add, so a stray call cannot overflow a balance.
constexpr long long kMaxCredit = 100000;
// What the first login of an app install brings a device.
constexpr long long kFirstLoginGrant = 50;

std::mutex &ledgersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const Site *, std::shared_ptr<PointsLedger>> &ledgers()
{
    static std::map<const Site *, std::shared_ptr<PointsLedger>> map;
    return map;
}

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
    ledger.loaded = true;
    const auto text = readDataFile(site, "points/accounts.json");
    if (!text)
        return;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    ledger.defaultAccount = accountFrom(root.value(u"default"_s).toObject());
    const QJsonObject devices = root.value(u"devices"_s).toObject();
    for (auto it = devices.begin(); it != devices.end(); ++it)
        ledger.accounts[it.key().toStdString()] = accountFrom(it.value().toObject());
}

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QueryPairs queryOf(const httplib::Request &req)
{
    const auto mark = req.target.find('?');
    return mark == std::string::npos ? QueryPairs{} : parseFormText(req.target.substr(mark + 1));
}

const std::string *find(const QueryPairs &pairs, const std::string &key)
{
    for (const auto &[k, v] : pairs)
        if (k == key)
            return &v;
    return nullptr;
}

std::string matched(const httplib::Request &req, size_t index)
{
    return req.matches.size() > index ? req.matches[index].str() : std::string();
}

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
    site.get(R"(/mobile/apps/jifen_action-getConfig_appType-ios_appId-(\d{1,4})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 serveFixture(site, req, res, "points/config.json", kHtml);
             });
    site.get(R"(/mobile/apps/jifen_action-get_appType-ios_appId-(\d{1,4})_udid-([0-9a-z]{1,64})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) { sendCounts(site, matched(req, 2), res); });
    site.get(R"(/mobile/apps/jifen_action-getjifen_udid-([0-9a-z]{1,64})\.html)",
             [&site](const httplib::Request &req, httplib::Response &res) {
                 PointsLedger &ledger = pointsLedger(site);
                 std::lock_guard lock(ledger.mutex);
                 const PointsAccount &account = pointsAccount(site, ledger, matched(req, 1));
                 sendJson(res, compact({{u"code"_s, 0}, {u"jifen"_s, account.jifen}}), kXml);
             });
}

// What a network's server does when a device finished one of its tasks: "adname", "udid" (raw or
// path form) and "points" (10 when missing). The sample site's only way for balances to grow.
void registerCreditRoute(Site &site)
{
    const auto credit = [&site](const httplib::Request &req, httplib::Response &res) {
        const std::string network = param(req, "adname");
        const std::string udid = udidPathForm(param(req, "udid"));
        const auto &networks = pointsNetworks();
        const long long points = std::stoll("0" + param(req, "points", "10").substr(0, 9));
        if (std::find(networks.begin(), networks.end(), network) == networks.end() || udid.empty()
            || udid.size() > 64 || points > kMaxCredit) {
            sendResult(res, 1, "参数错误");
            return;
        }
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        PointsAccount &account = pointsAccount(site, ledger, udid);
        account.jifen += points;
        account.finished[network] += 1;
        sendJson(res, compact({{u"code"_s, 0}, {u"jifen"_s, account.jifen}, {u"task"_s, account.tasks()}}));
    };
    site.get(R"(/offerwall/credit)", credit);
    site.post(R"(/offerwall/credit)", credit);
}

using Action = std::function<void(const httplib::Request &, const QueryPairs &, httplib::Response &)>;
using Actions = std::map<std::string, Action>;

// The device's gifts: none until something is exchanged.
void addGiftActions(Site &site, Actions &actions)
{
    (void)site;
    actions["getMyItems"] = [](const httplib::Request &, const QueryPairs &, httplib::Response &res) {
        sendJson(res, R"({"code":0,"waitExchange":[],"myItems":[]})", kHtml);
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
        const bool editionIsNumber = appId && !appId->empty() && appId->size() <= 4
                                     && std::all_of(appId->begin(), appId->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!udid || udid->empty() || udid->size() > 64 || !bid || !appType || *appType != "ios" || !editionIsNumber
            || !findUserByBid(site, req, *bid)) {
            sendResult(res, 2, "参数错误");
            return;
        }
        PointsLedger &ledger = pointsLedger(site);
        std::lock_guard lock(ledger.mutex);
        const std::string device = udidPathForm(*udid);
        if (!ledger.firstLoginGranted.insert(device).second) {
            sendJson(res, compact({{u"code"_s, 1}, {u"msg"_s, u"已经领取过"_s}}), kHtml);
            return;
        }
        PointsAccount &account = pointsAccount(site, ledger, device);
        account.jifen += kFirstLoginGrant;
        sendJson(res, compact({{u"code"_s, 0}, {u"msg"_s, u"补偿成功"_s}, {u"jifen"_s, account.jifen}}), kHtml);
    };
}

// "jifen.php?action=…": each feature adds its actions to the table; the signed ones are checked
// here, before any action runs.
void registerScriptRoutes(Site &site)
{
    Actions actions;
    addGiftActions(site, actions);
    addFirstLoginGrantAction(site, actions);

    const auto dispatch = [actions](const httplib::Request &req, httplib::Response &res) {
        const QueryPairs query = queryOf(req);
        const std::string *action = find(query, "action");
        const auto it = action ? actions.find(*action) : actions.end();
        if (it == actions.end()) {
            sendResult(res, kUnknownAction, "未知操作");
            return;
        }
        bool holds = true;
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

const std::vector<std::string> &pointsNetworks()
{
    static const std::vector<std::string> networks{"waps",      "youmi",  "yijifen", "dianjoy",
                                                   "miidi",     "cocounion", "dianru", "domob"};
    return networks;
}

long long PointsAccount::tasks() const
{
    long long sum = 0;
    for (const auto &[network, count] : finished)
        sum += count;
    return sum;
}

PointsLedger &pointsLedger(const Site &site)
{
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
    for (char &c : out)
        c = c == '-' ? 'x' : char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string pointsToken(const std::string &action, const QueryPairs &signedValues, const std::string &salt)
{
    QueryPairs sorted = signedValues;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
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
    for (const auto &[signedName, queryName] : signedKeys) {
        const std::string *value = find(query, queryName);
        if (!value)
            return false;
        values.emplace_back(signedName, *value);
    }
    const std::string salt = kit::Settings::instance().string(u"pointsSalt"_s).toStdString();
    const std::string expected = pointsToken(action, values, salt);
    // The app sends lower case only.
    return *token == expected && digestEquals(expected, *token);
}

bool exchangeTokenHolds(const QueryPairs &query, const std::string &accepted)
{
    const bool hub = accepted != "mall"
                     && pointsTokenHolds(query, "jifenExchange",
                                         {{"appId", "appId"}, {"appType", "appType"}, {"appver", "appver"},
                                          {"bid", "bid"}, {"itemid", "itemid"}, {"time", "time"}, {"udid", "udid"}});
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
        ledgers()[&site] = std::make_shared<PointsLedger>();
    }
    registerTaskRoutes(site);
    registerCreditRoute(site);
    registerScriptRoutes(site);
}

} // namespace site
