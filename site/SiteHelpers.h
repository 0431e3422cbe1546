#pragma once

#include <httplib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Shared pieces for the route files: fixtures from data/, parameters, cookies and signatures.
namespace site {

class Site;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y" -> ordered, percent-decoded pairs ("+" is a space).
Pairs parseFormText(const std::string &text);
std::map<std::string, std::string> requestCookies(const httplib::Request &req);

// A query parameter, else a form field of the body, else fallback.
std::string param(const httplib::Request &req, const std::string &name, const std::string &fallback = {});
// A query parameter as the request's text has it, not decoded; nullopt when the query has none.
std::optional<std::string> rawQueryParam(const httplib::Request &req, const std::string &name);
std::string cookie(const httplib::Request &req, const std::string &name);
// Parameters of a path-style name: ".../home_action-list_bid-7_page-2.html" -> action=list, bid=7,
// page=2 (segments of the last path part, each "key-value", joined by "_").
std::map<std::string, std::string> pathSegments(const std::string &path);

// "http://host:port" as the client reached us, for links in fixtures to point back at this site.
std::string baseUrl(const Site &site, const httplib::Request &req);

// The bytes of a file under data/; nothing for a missing file or a path that leaves data/.
std::optional<std::string> readDataFile(const Site &site, const std::string &relativePath);
// Serves a fixture from data/ with "{{base}}" replaced by baseUrl(); 404 when it is missing.
void serveFixture(const Site &site, const httplib::Request &req, httplib::Response &res,
                  const std::string &relativePath,
                  const std::string &contentType = "application/json; charset=utf-8");

void sendJson(httplib::Response &res, const std::string &json,
              const std::string &contentType = "application/json; charset=utf-8");
// The site's reply convention: {"code": code, "msg": msg, "data": data}; data is JSON text.
void sendResult(httplib::Response &res, int code, const std::string &msg, const std::string &dataJson = "null");
void sendNotFound(httplib::Response &res);
// JSON string literal (quotes included) of a UTF-8 text.
std::string jsonString(const std::string &text);

struct CookieOptions {
    std::string path = "/";
    long maxAgeSeconds = -1; // < 0: a session cookie
    bool httpOnly = false;
};
void setCookie(httplib::Response &res, const std::string &name, const std::string &value,
               const CookieOptions &options = {});

std::string md5Hex(const std::string &text);
// Compares hex digests exactly (the app sends lowercase) without leaking where they differ.
bool digestEquals(const std::string &expectedHex, const std::string &givenHex);

} // namespace site
