#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The points server: the offer-wall config, the balance and per-network task counts of each device,
// and the signed requests of "jifen.php".
namespace site {

class Site;

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// The network keys, in the order the counts reply lists them.
const std::vector<std::string> &pointsNetworks();

// A gift a device owns: a mall item it exchanged, or a task gift it claimed.
struct PointsGift {
    std::string id;      // the mall item's or the task gift's id
    std::string name;
    long long expire = 0; // Unix seconds
    std::string keyNum;  // the card; empty for an item without one
    std::string keyPass;
    std::string tip;
    std::string url;     // without its scheme
    long long canClick = 0;
};

// One device's points as the networks credited them, and what it spent them on.
struct PointsAccount {
    long long jifen = 0;
    std::map<std::string, long long> finished; // network key -> finished tasks
    std::vector<PointsGift> gifts;             // newest first
    std::vector<std::string> claimedTaskGifts; // ids
    long long tasks() const;
};

// The accounts of a running site, by device id in its path form (lower case, "-" as "x"). A device
// the site has not seen starts with the fixture's "default" account.
struct PointsLedger {
    std::map<std::string, long long> sold; // mall item id -> exchanged by every device
    long long cards = 0;                   // cards handed out, for the next card's number
    std::mutex mutex;
    std::map<std::string, PointsAccount> accounts;
    PointsAccount defaultAccount;
    bool loaded = false;
    std::set<std::string> firstLoginGranted; // devices, path form
};
PointsLedger &pointsLedger(const Site &site);
// The device's account, made from the default on first use; call with the ledger locked.
PointsAccount &pointsAccount(const Site &site, PointsLedger &ledger, const std::string &udid);

std::string udidPathForm(const std::string &udid);

// The token of a signed points request over the decoded query values of the keys signed, each
// signed under its own name or, for the pair form, under a name of its own ("appid" for the query's
// "appId").
std::string pointsToken(const std::string &action, const QueryPairs &signedValues, const std::string &salt);
// Whether the query's "token" is the lowercase token of its action over those keys and the
// settings' salt. A signed key missing from the query fails.
bool pointsTokenHolds(const QueryPairs &query, const std::string &action,
                      const std::vector<std::pair<std::string, std::string>> &signedKeys);
// The exchange's two signatures; "pointsExchangeSignature" of the settings says which the site
// accepts: "hub", "mall" or "both".
bool exchangeTokenHolds(const QueryPairs &query, const std::string &accepted);

} // namespace site
