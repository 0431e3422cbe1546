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

// One device's points as the networks credited them.
struct PointsAccount {
    long long jifen = 0;
    std::map<std::string, long long> finished; // network key -> finished tasks
    long long tasks() const;
};

// The accounts of a running site, by device id in its path form (lower case, "-" as "x"). A device
// the site has not seen starts with the fixture's "default" account.
struct PointsLedger {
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
