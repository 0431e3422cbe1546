/*
 * Helpers the route handlers share for reading requests and writing replies. Parameters come from
 * the query after '?' and from urlencoded bodies through parseFormText, and cookies come from
 * every Cookie header. Path-style parameters come from the last part of the path. Fixtures are
 * read only from inside the site's data directory, have "{{base}}" replaced by the address the
 * client used, and go out as replies. sendResult wraps data in the code/msg/data envelope, with
 * text escaped by jsonString. md5Hex and digestEquals serve the routes that check signatures.
 */
#include "SiteHelpers.h"

#include "Site.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>

namespace site {

namespace {

std::string decodeComponent(std::string text)
{
    // '+' becomes a space before percent-decoding, so an encoded "%2B" still ends as '+', e.g.
    // "a+b%2Bc" gives "a b+c".
    std::replace(text.begin(), text.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

bool isHostCharacter(char c)
{
    // Letters, digits, dots, dashes, a port colon and the brackets of an IPv6 literal.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '['
           || c == ']';
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

Pairs parseFormText(const std::string &text)
{
    Pairs pairs;
    size_t start = 0;
    // Using "<=" lets the loop reach a trailing empty item, which is then skipped; "a=1&&b" gives
    // ("a","1") and ("b",""), and empty text gives no pairs.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        if (!item.empty()) {
            const auto eq = item.find('=');
            if (eq == std::string::npos)
                pairs.emplace_back(decodeComponent(item), std::string());
            else
                pairs.emplace_back(decodeComponent(item.substr(0, eq)), decodeComponent(item.substr(eq + 1)));
        }
        // For "a=1", end is 3, so start becomes 4 and the loop ends.
        start = end + 1;
    }
    return pairs;
}

std::map<std::string, std::string> requestCookies(const httplib::Request &req)
{
    std::map<std::string, std::string> cookies;
    // Every Cookie header is read, and the map keeps the last value of a repeated name. Leading
    // spaces are trimmed, items without '=' are dropped and values are not decoded, so "a=1; b=2"
    // gives a=1 and b=2.
    const auto range = req.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        const std::string &header = it->second;
        size_t start = 0;
        while (start < header.size()) {
            size_t end = header.find(';', start);
            if (end == std::string::npos)
                end = header.size();
            std::string item = header.substr(start, end - start);
            item.erase(0, item.find_first_not_of(' '));
            const auto eq = item.find('=');
            if (eq != std::string::npos)
                cookies[item.substr(0, eq)] = item.substr(eq + 1);
            start = end + 1;
        }
    }
    return cookies;
}

std::string param(const httplib::Request &req, const std::string &name, const std::string &fallback)
{
    const auto mark = req.target.find('?');
    // The query is searched first, so a query value beats a form field of the same name. Within
    // each source the first occurrence wins, and a present but empty value returns "" rather than
    // fallback.
    if (mark != std::string::npos) {
        for (const auto &[key, value] : parseFormText(req.target.substr(mark + 1)))
            if (key == name)
                return value;
    }
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (const auto &[key, value] : parseFormText(req.body))
            if (key == name)
                return value;
    }
    return fallback;
}

std::optional<std::string> rawQueryParam(const httplib::Request &req, const std::string &name)
{
    const auto mark = req.target.find('?');
    if (mark == std::string::npos)
        return std::nullopt;
    const std::string query = req.target.substr(mark + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string item = query.substr(start, end - start);
        const auto eq = item.find('=');
        // The name is compared after decoding, but the value is returned raw, so "?sig=a%2Bb"
        // gives "a%2Bb". Without '=', substr(0, npos) is the whole item and the value is empty, so
        // "?flag" gives "".
        if (decodeComponent(item.substr(0, eq)) == name)
            return eq == std::string::npos ? std::string() : item.substr(eq + 1);
        start = end + 1;
    }
    return std::nullopt;
}

std::string cookie(const httplib::Request &req, const std::string &name)
{
    const auto cookies = requestCookies(req);
    const auto it = cookies.find(name);
    return it == cookies.end() ? std::string() : it->second;
}

std::map<std::string, std::string> pathSegments(const std::string &path)
{
    // When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // used.
    std::string last = path.substr(path.rfind('/') + 1);
    // ".html" is removed only when something comes before it.
    if (last.size() > 5 && last.compare(last.size() - 5, 5, ".html") == 0)
        last.resize(last.size() - 5);
    std::map<std::string, std::string> segments;
    size_t start = 0;
    while (start < last.size()) {
        size_t end = last.find('_', start);
        if (end == std::string::npos)
            end = last.size();
        const std::string item = last.substr(start, end - start);
        const auto dash = item.find('-');
        // Items without a dash, such as the leading "home", are skipped, and the value is
        // everything after the first dash, so "q-a-b" gives q = "a-b".
        if (dash != std::string::npos)
            segments[item.substr(0, dash)] = item.substr(dash + 1);
        start = end + 1;
    }
    return segments;
}

std::string baseUrl(const Site &site, const httplib::Request &req)
{
    const std::string host = req.get_header_value("Host");
    // Only a plain host[:port] may be echoed into the documents we serve.
    if (!host.empty() && host.size() < 256 && std::all_of(host.begin(), host.end(), isHostCharacter))
        return "http://" + host;
    return "http://127.0.0.1:" + std::to_string(site.port());
}

std::optional<std::string> readDataFile(const Site &site, const std::string &relativePath)
{
    // canonicalPath and canonicalFilePath resolve ".." and symlinks and are empty when the target
    // does not exist. The trailing '/' in the prefix test stops a sibling such as "data2" from
    // passing as "data". isFile rejects directories.
    const QString root = QDir(QString::fromStdString(site.dataDir())).canonicalPath();
    const QFileInfo info(QDir(root), QString::fromStdString(relativePath));
    const QString path = info.canonicalFilePath();
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')) || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

void serveFixture(const Site &site, const httplib::Request &req, httplib::Response &res,
                  const std::string &relativePath, const std::string &contentType)
{
    auto text = readDataFile(site, relativePath);
    if (!text) {
        sendNotFound(res);
        return;
    }
    // Every "{{base}}" in the fixture is replaced before it is sent.
    replaceAll(*text, "{{base}}", baseUrl(site, req));
    res.status = 200;
    res.set_content(*text, contentType.c_str());
}

void sendJson(httplib::Response &res, const std::string &json, const std::string &contentType)
{
    res.status = 200;
    res.set_content(json, contentType.c_str());
}

void sendResult(httplib::Response &res, int code, const std::string &msg, const std::string &dataJson)
{
    // msg is escaped, but dataJson is pasted in as it is and must already be valid JSON.
    sendJson(res, "{\"code\":" + std::to_string(code) + ",\"msg\":" + jsonString(msg) + ",\"data\":" + dataJson + "}");
}

void sendNotFound(httplib::Response &res)
{
    res.status = 404;
    // A 404 with a body in the envelope shape, without a data field.
    res.set_content("{\"code\":404,\"msg\":\"not found\"}", "application/json; charset=utf-8");
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void setCookie(httplib::Response &res, const std::string &name, const std::string &value,
               const CookieOptions &options)
{
    // Name, value and path are written without encoding.
    std::string header = name + "=" + value + "; Path=" + options.path;
    // Max-Age 0 is still written, because only negative values leave it out.
    if (options.maxAgeSeconds >= 0)
        header += "; Max-Age=" + std::to_string(options.maxAgeSeconds);
    if (options.httpOnly)
        header += "; HttpOnly";
    res.headers.emplace("Set-Cookie", header);
}

std::string md5Hex(const std::string &text)
{
    // QByteArray::toHex writes lowercase, giving 32 characters.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

bool digestEquals(const std::string &expectedHex, const std::string &givenHex)
{
    // Only the length can end the check early.
    if (expectedHex.size() != givenHex.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < expectedHex.size(); ++i)
        diff |= static_cast<unsigned char>(expectedHex[i] ^ givenHex[i]);
    return diff == 0;
}

} // namespace site
