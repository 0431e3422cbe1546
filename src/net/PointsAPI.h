#pragma once

#include "kit/http/Client.h"
#include "kit/http/UrlEncoding.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcPoints)

// The points server's API on the mobile host, under "/mobile/apps/": its path form
// ("jifen_action-get_…_udid-….html") and its query form ("jifen.php?action=…"), the request token
// and the values the requests carry. Senders send the shared-GET actions through KXCommon and the
// others' requests below through SiteClient.
//
// Outside values (device id, user id, item id, edition) are percent-encoded where they go into a
// URL, so a value holding "&", "#" or "/" cannot add or change a parameter; letters, digits and
// "-" stay as they are. Tokens are always computed over the raw values.
namespace PointsAPI {

constexpr int kRowsPerPage = 30;

// The two signatures of "jifenExchange" that senders use over the same URL.
enum class ExchangeSignature {
    Hub,  // appId, appType, appver, bid, itemid, time, udid
    Mall, // appid, appver, bid, itemid, time, udid: "appType" is sent but not signed
};

// "pointsSalt" of the settings, 21 characters. A secret: never log it, show it or put it in a text.
QString pointsSalt();

// The MD5 of "action#<action>%", then "<key>#<value>%" for each signed parameter in ascending byte
// order of its key, then the salt as plain text.
QString pointsRequestToken(const QString &action, const kit::http::Pairs &signedParameters, const QString &salt);
// With the salt of the settings.
QString pointsRequestToken(const QString &action, const kit::http::Pairs &signedParameters);

// The device id as the path form carries it: lower case, every "-" replaced by "x".
QString udidPathForm(const QString &udid);
// "i" and the version with every reserved character and every character not allowed in a URL
// percent-encoded, as the query form's "appver" carries it.
QString versionQueryForm(const QString &version);
// The current Unix time in whole seconds on kit::Clock: read it once per request and use the same
// value in the URL and in its token.
qint64 currentTime();

// The mobile host's "…/mobile/apps/".
QString baseURL();

QString getConfigURL(const QString &edition);
QString getURL(const QString &edition, const QString &udid);
QString getjifenURL(const QString &udid);
// pageIndex is the caller's zero-based page; the URL asks page pageIndex + 1 of kRowsPerPage rows.
QString getItemsURL(const QString &version, const QString &edition, int pageIndex);
QString getMyItemsURL(const QString &edition, const QString &udid, const QString &bid, const QString &version,
                      qint64 time);
QString jifenExchangeURL(ExchangeSignature signature, const QString &edition, const QString &bid,
                         const QString &itemId, qint64 time, const QString &version, const QString &udid);
// The complaint is a form POST to this URL with these fields.
QString complaintURL();
kit::http::Pairs complaintForm(const QString &edition, const QString &udid, const QString &content,
                               const QString &third);
QString buChangURL(const QString &udid, const QString &bid, const QString &edition);

// The requests the senders make themselves, never answered from a local cache: the balance and the
// items (12 s, a JSON reply also accepted when typed "text/xml"), the mall's exchange (5 s, also
// "text/html") and the complaint (a form POST, also "text/html").
kit::http::Request getjifenRequest(const QString &udid);
kit::http::Request getItemsRequest(const QString &version, const QString &edition, int pageIndex);
kit::http::Request jifenExchangeRequest(ExchangeSignature signature, const QString &edition, const QString &bid,
                                        const QString &itemId, qint64 time, const QString &version,
                                        const QString &udid);
kit::http::Request complaintRequest(const QString &edition, const QString &udid, const QString &content,
                                    const QString &third);

} // namespace PointsAPI
