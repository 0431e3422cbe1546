/*
 * Builds the points server's URLs and requests. Path-form URLs carry the action and values inside
 * the file name. Query-form URLs go through query, which appends values in the order given. Signed
 * actions turn the time into text once, sign the raw values with pointsRequestToken, and then add
 * the token beside the encoded values. The request builders hand these URLs to SiteClient as JSON
 * GETs or a form POST.
 */
#include "net/PointsAPI.h"

#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "net/MD5Hash.h"
#include "net/SiteClient.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcPoints, "kavel.points")

using namespace Qt::StringLiterals;
using kit::http::encodeFull;

namespace PointsAPI {

namespace {

const QString kAppType = u"ios"_s;

// Keys are used as given, and values must already be encoded by the caller. With no pairs the URL
// ends at the action, which is what complaintURL uses.
QString query(const QString &action, const kit::http::Pairs &pairs)
{
    QString out = baseURL() + u"jifen.php?action="_s + action;
    for (const auto &[key, value] : pairs)
        out += u'&' + key + u'=' + value;
    return out;
}

} // namespace

// Read from the settings on every call; nothing here keeps it.
QString pointsSalt()
{
    return kit::Settings::instance().string(u"pointsSalt"_s);
}

QString pointsRequestToken(const QString &action, const kit::http::Pairs &signedParameters, const QString &salt)
{
    // The sort works on a copy, so the caller's list, whose order the URL keeps, is left alone.
    // The stable sort keeps duplicate keys in their given order.
    kit::http::Pairs sorted = signedParameters;
    // Byte order of the keys: "appId" < "appType" < "appver".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first.toUtf8() < b.first.toUtf8(); });
    // For getMyItems the text begins
    // "action#getMyItems%appId#<edition>%appType#ios%appver#i<version>%". The salt follows the
    // last "%" with no separator.
    QString text = u"action#"_s + action + u'%';
    for (const auto &[key, value] : sorted)
        text += key + u'#' + value + u'%';
    text += salt;
    return MD5Hash(text);
}

QString pointsRequestToken(const QString &action, const kit::http::Pairs &signedParameters)
{
    return pointsRequestToken(action, signedParameters, pointsSalt());
}

QString udidPathForm(const QString &udid)
{
    // Example: "AB-cd-1" becomes "abxcdx1". Callers still percent-encode the result before it goes
    // into a path.
    return udid.toLower().replace(u'-', u'x');
}

QString versionQueryForm(const QString &version)
{
    // The "i" goes on before encoding. The token signs "i" plus the raw version, so the prefix is
    // the same on both sides.
    return u"i"_s + encodeFull(version);
}

qint64 currentTime()
{
    return kit::Clock::instance().now().toSecsSinceEpoch();
}

QString baseURL()
{
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/mobile/apps/"_s;
}

QString getConfigURL(const QString &edition)
{
    // Only the edition is encoded, because the rest of the file name is fixed text.
    return baseURL() + u"jifen_action-getConfig_appType-ios_appId-%1.html"_s.arg(encodeFull(edition));
}

QString getURL(const QString &edition, const QString &udid)
{
    // The multi-argument arg fills %1 and %2 in one pass, so a "%2" inside the edition is not
    // substituted again.
    return baseURL()
           + u"jifen_action-get_appType-ios_appId-%1_udid-%2.html"_s.arg(encodeFull(edition),
                                                                         encodeFull(udidPathForm(udid)));
}

QString getjifenURL(const QString &udid)
{
    return baseURL() + u"jifen_action-getjifen_udid-%1.html"_s.arg(encodeFull(udidPathForm(udid)));
}

QString getItemsURL(const QString &version, const QString &edition, int pageIndex)
{
    // pageIndex 0 gives "page-1_rows-30". Widening to qint64 stops the + 1 from overflowing at
    // INT_MAX. The single-pass arg means "%" sequences in the version or edition are not replaced
    // again.
    return baseURL()
           + u"jifen_action-%1_appver-i%2_appid-%3_page-%4_rows-%5.html"_s.arg(
               u"getItems"_s, version, encodeFull(edition), QString::number(qint64(pageIndex) + 1),
               QString::number(kRowsPerPage));
}

QString getMyItemsURL(const QString &edition, const QString &udid, const QString &bid, const QString &version,
                      qint64 time)
{
    // The time text is made once and used in both the token and the URL, so the two always carry
    // the same second.
    const QString timeText = QString::number(time);
    // The token signs the raw edition and udid, not their encoded or path forms.
    const QString token = pointsRequestToken(u"getMyItems"_s, {{u"appId"_s, edition},
                                                               {u"appType"_s, kAppType},
                                                               {u"appver"_s, u"i"_s + version},
                                                               {u"bid"_s, bid},
                                                               {u"time"_s, timeText},
                                                               {u"udid"_s, udid}});
    // The URL's parameter order differs from the signed order; only the token's text is sorted.
    return query(u"getMyItems"_s, {{u"appType"_s, kAppType},
                                   {u"appId"_s, encodeFull(edition)},
                                   {u"udid"_s, encodeFull(udid)},
                                   {u"bid"_s, encodeFull(bid)},
                                   {u"appver"_s, versionQueryForm(version)},
                                   {u"time"_s, timeText},
                                   {u"token"_s, token}});
}

QString jifenExchangeURL(ExchangeSignature signature, const QString &edition, const QString &bid,
                         const QString &itemId, qint64 time, const QString &version, const QString &udid)
{
    const QString timeText = QString::number(time);
    // These five are signed by both signatures, and their keys are the same in each.
    kit::http::Pairs signedParameters{{u"appver"_s, u"i"_s + version},
                                      {u"bid"_s, bid},
                                      {u"itemid"_s, itemId},
                                      {u"time"_s, timeText},
                                      {u"udid"_s, udid}};
    // Hub adds "appId" and "appType". Mall signs the edition as "appid", which sorts after
    // "appType" and before "appver" because 'i' is below 'v'. Either way, the URL sends the
    // edition as "appId".
    if (signature == ExchangeSignature::Hub) {
        signedParameters.append({u"appId"_s, edition});
        signedParameters.append({u"appType"_s, kAppType});
    } else {
        signedParameters.append({u"appid"_s, edition});
    }
    const QString token = pointsRequestToken(u"jifenExchange"_s, signedParameters);
    // The token itself sits among the query parameters and is not part of what it signs.
    return query(u"jifenExchange"_s, {{u"appType"_s, kAppType},
                                      {u"appId"_s, encodeFull(edition)},
                                      {u"bid"_s, encodeFull(bid)},
                                      {u"itemid"_s, encodeFull(itemId)},
                                      {u"time"_s, timeText},
                                      {u"appver"_s, versionQueryForm(version)},
                                      {u"token"_s, token},
                                      {u"udid"_s, encodeFull(udid)}});
}

QString complaintURL()
{
    // The complaint's fields travel in the POST body from complaintForm, so this URL carries only
    // the action.
    return query(u"complaint"_s, {});
}

kit::http::Pairs complaintForm(const QString &edition, const QString &udid, const QString &content,
                               const QString &third)
{
    // These values are raw; this list is the POST form, and no token is computed for it.
    return {{u"appType"_s, kAppType}, {u"appId"_s, edition}, {u"udid"_s, udid}, {u"content"_s, content},
            {u"third"_s, third}};
}

QString buChangURL(const QString &udid, const QString &bid, const QString &edition)
{
    // buChang carries no time and no token, only the encoded ids and the app type.
    return query(u"buChang"_s, {{u"udid"_s, encodeFull(udid)},
                                {u"bid"_s, encodeFull(bid)},
                                {u"appType"_s, kAppType},
                                {u"appId"_s, encodeFull(edition)}});
}

kit::http::Request getjifenRequest(const QString &udid)
{
    // The balance request allows 12 seconds and also accepts a reply typed "text/xml".
    return SiteClient::jsonGet(getjifenURL(udid), 12.0, u"text/xml"_s);
}

kit::http::Request getItemsRequest(const QString &version, const QString &edition, int pageIndex)
{
    return SiteClient::jsonGet(getItemsURL(version, edition, pageIndex), 12.0, u"text/xml"_s);
}

kit::http::Request jifenExchangeRequest(ExchangeSignature signature, const QString &edition, const QString &bid,
                                        const QString &itemId, qint64 time, const QString &version,
                                        const QString &udid)
{
    // The exchange is signed, so the caller must pass the same time it read for this one request.
    return SiteClient::jsonGet(jifenExchangeURL(signature, edition, bid, itemId, time, version, udid), 5.0,
                               u"text/html"_s);
}

kit::http::Request complaintRequest(const QString &edition, const QString &udid, const QString &content,
                                    const QString &third)
{
    // The complaint is the only POST here; its form carries the raw values.
    return SiteClient::jsonPost(complaintURL(), complaintForm(edition, udid, content, third));
}

} // namespace PointsAPI
