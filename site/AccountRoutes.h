#pragma once

#include "SiteHelpers.h"

#include <httplib.h>

#include <QJsonObject>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The sample accounts and the session they get on a login, shared by the routes that check who
// is asking (the social actions of the video routes).
namespace site {

class Site;

// An account of data/account/users.json, "{{base}}" already pointing at this site, or one registered
// since the start. Takes the ledger's lock: call it without holding it.
std::optional<QJsonObject> findUserByBid(const Site &site, const httplib::Request &req, const std::string &bid);

// The six session cookies of a login ("at", "t", "f", "b", "n", "wvp") for the account.
void setSessionCookies(const Site &site, httplib::Response &res, const QJsonObject &user, const CookieOptions &options);

// The session token ("at") the site hands out to a user id at a token time: derived, so that the
// site needs no session table and a restart keeps sessions valid.
std::string sessionToken(const std::string &bid, const std::string &tokenTime);

// The user id of a request whose session cookies ("b", "at", "t") are genuine and whose atoken
// signs them; nothing otherwise.
std::optional<std::string> atokenUser(const httplib::Request &req, const std::string &atoken);

// The answer to a request whose atoken does not hold.
void sendAtokenFailure(httplib::Response &res);

// What the social actions and the signups change, per running site: flowers left by user id (from
// the fixture until first spent), who follows whom, and the accounts registered since the start.
struct AccountLedger {
    std::mutex mutex;
    std::map<std::string, int> flowersLeft;
    std::set<std::pair<std::string, std::string>> follows; // (fan, followed)
    std::vector<QJsonObject> registered;                   // shaped like the fixture's users
    long nextBid = 50001;
};
AccountLedger &accountLedger(const Site &site);
// Flowers the user still has; call with the ledger locked.
int flowersLeft(AccountLedger &ledger, const QJsonObject &user);

} // namespace site
