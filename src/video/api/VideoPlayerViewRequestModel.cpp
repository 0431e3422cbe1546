/*
 * Builds and sends the site's video API requests. Pure builders take a VideoApiConfig and a
 * VideoApiUser and turn ids, video records and user fields into URLs, JSON metadata and signed
 * forms. The request methods read both structs from the settings and the signed-in user at each
 * call and pass them to a builder. They then send the result through sendJson, or through
 * SiteClient directly for subtitles. Metadata is serialised to JSON text, and it is
 * percent-encoded wherever it goes into a query string.
 */
#include "video/api/VideoPlayerViewRequestModel.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"
#include "net/MD5Hash.h"
#include "net/SiteClient.h"
#include "user/UserInfo.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using kit::http::encodeFull;

namespace {

// The platform's 32-bit reading: a text saturates, a number keeps its low 32 bits.
qint32 int32Value(const QVariant &value)
{
    // Reads the value as 64 bits first; how it is narrowed to 32 bits depends on whether it
    // arrived as text or as a number.
    const qint64 wide = kit::intValue(value);
    // Texts clamp into the qint32 range: a text whose 64-bit reading is 3000000000 gives
    // 2147483647.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return qint32(std::clamp<qint64>(wide, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    // Numbers keep only their low 32 bits, read as signed: 3000000000 gives -1294967296, and
    // 4294967297 gives 1.
    return qint32(quint32(quint64(wide)));
}

// Adds the key only when kit::isNull is false for the value, so builders can pass a map lookup
// straight in and a field the record lacks is left out.
void insertIfPresent(QVariantMap &map, const QString &key, const QVariant &value)
{
    if (!kit::isNull(value))
        map.insert(key, value);
}

// Serialises a metadata map with kit::toJson and decodes the bytes as UTF-8, for use in a query
// string or a form field.
QString jsonText(const QVariantMap &map)
{
    return QString::fromUtf8(kit::toJson(map));
}

} // namespace

// Reads every field from the settings on each call, with no caching, so each request method builds
// from the current hosts, key and secret.
VideoApiConfig VideoApiConfig::fromSettings()
{
    const auto &settings = kit::Settings::instance();
    VideoApiConfig config;
    config.mainHost = settings.host(kit::Settings::HostRole::MainWeb);
    config.statisticsHost = settings.host(kit::Settings::HostRole::Statistics);
    config.apiKey = settings.string(u"videoAPIKey"_s);
    config.atokenSecret = settings.string(u"atokenSecret"_s);
    // The tag multiplier and addend are read as integers from the settings, so flowerTag's result
    // follows them.
    config.tagMultiplier = settings.integer(u"flowerTagMultiplier"_s);
    config.tagAddend = settings.integer(u"flowerTagAddend"_s);
    // Stored without the "i": playbackURL and commentForm add it, and flowerURL sends the bare
    // version.
    config.version = SiteClient::shortVersion();
    return config;
}

// Snapshots the signed-in user's fields from UserInfo at call time; sid stays a QVariant, so an
// absent sid is left to insertIfPresent to judge.
VideoApiUser VideoApiUser::current()
{
    const UserInfo &info = UserInfo::sharedInfo();
    VideoApiUser user;
    user.bid = info.bid();
    user.token = info.token();
    user.tokenTime = info.tokenTime();
    user.nickName = info.nickName();
    user.sid = info.userData().value(u"sid"_s);
    return user;
}

QString VideoPlayerViewRequestModel::atokenFor(const QString &bid, const QString &token, const QString &tokenTime,
                                               const QString &secret)
{
    // Hashes bid, token, token time and secret, joined in that order with no separator, then
    // appends "@V2"; changing the order or adding a separator changes every signature.
    return MD5Hash(bid + token + tokenTime + secret) + u"@V2"_s;
}

// Gives the same signature as atokenFor, but reads straight from UserInfo and the settings instead
// of from a VideoApiUser and a VideoApiConfig.
QString VideoPlayerViewRequestModel::atoken()
{
    const UserInfo &info = UserInfo::sharedInfo();
    return atokenFor(info.bid(), info.token(), info.tokenTime(), kit::Settings::instance().string(u"atokenSecret"_s));
}

// Computes videoId × tagMultiplier + userBid + tagAddend, each id first narrowed by int32Value;
// userBid is a QString, so it takes the clamping path. Example: id 100, multiplier 3, bid "7" and
// addend 5 give 312.
qint64 VideoPlayerViewRequestModel::flowerTag(const VideoApiConfig &config, const QVariant &videoId,
                                              const QString &userBid)
{
    // Unsigned arithmetic wraps like the platform's unchecked 64-bit sum would, without undefined behaviour.
    const quint64 tag = quint64(qint64(int32Value(videoId))) * quint64(config.tagMultiplier)
        + quint64(qint64(int32Value(userBid))) + quint64(config.tagAddend);
    // Casting back to signed gives the two's-complement result, so a negative id still sums as a
    // negative number: id -1, multiplier 2, bid "0" and addend 0 give -2.
    return qint64(tag);
}

bool VideoPlayerViewRequestModel::isDigitsId(const QVariant &id)
{
    // Maps, lists and null values are never ids, whatever text kit::describe would give them.
    if (kit::isNull(id) || kit::isMap(id) || kit::isList(id))
        return false;
    const QString text = kit::describe(id);
    // Accepts a described text of 1 to 20 ASCII digits only: "42" passes, while an empty text,
    // "-5", "4.2" and "42a" fail; twenty digits hold any unsigned 64-bit number.
    return !text.isEmpty() && text.size() <= 20
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString VideoPlayerViewRequestModel::detailURL(const VideoApiConfig &config, const QVariant &videoId)
{
    // A non-digit id stops here with an empty text, so no unchecked text reaches the URL path.
    if (!isDigitsId(videoId))
        return {};
    // The two-argument arg() fills %1 and %2 in one pass, so a key that itself contains "%2" is
    // not substituted again. Key "K" and id 42 give mainHost +
    // "/api/kavelApp_action-getCardById_key-K_cid-42.html".
    return config.mainHost + u"/api/kavelApp_action-getCardById_key-%1_cid-%2.html"_s.arg(config.apiKey, kit::describe(videoId));
}

QString VideoPlayerViewRequestModel::commentURL(const VideoApiConfig &config, const QVariant &videoId, int page)
{
    if (!isDigitsId(videoId))
        return {};
    // The page is written as given: page 3 with id 42 ends in "_cid-42_page-3.html".
    return config.mainHost
        + u"/api/kavelApp_action-getComment_key-%1_cid-%2_page-%3.html"_s.arg(config.apiKey, kit::describe(videoId),
                                                                               QString::number(page));
}

QString VideoPlayerViewRequestModel::relatedURL(const VideoApiConfig &config, const QVariant &videoId,
                                                const QVariant &gameId)
{
    // Both ids must pass the digit check; this URL carries no API key.
    if (!isDigitsId(videoId) || !isDigitsId(gameId))
        return {};
    return config.mainHost
        + u"/api/kavelApp_action-xifenAssetRelative_cid-%1_gameid-%2.html"_s.arg(kit::describe(videoId),
                                                                                  kit::describe(gameId));
}

QString VideoPlayerViewRequestModel::reportURL(const VideoApiConfig &config, const QVariant &videoId)
{
    if (!isDigitsId(videoId))
        return {};
    return config.mainHost + u"/api/kavelApp_action-reportVideo_key-%1_cid-%2.html"_s.arg(config.apiKey, kit::describe(videoId));
}

QVariantMap VideoPlayerViewRequestModel::playbackMetadata(const QVariantMap &videoInfo)
{
    QVariantMap metadata;
    // Only id, bid and gameid are copied from the record, and each is left out when absent.
    insertIfPresent(metadata, u"id"_s, videoInfo.value(u"id"_s));
    insertIfPresent(metadata, u"bid"_s, videoInfo.value(u"bid"_s));
    insertIfPresent(metadata, u"gameid"_s, videoInfo.value(u"gameid"_s));
    // Here type is the text "2", while flowerMetadata and commentMetadata insert the number 2, so
    // the JSON holds "2" in one case and 2 in the other.
    metadata.insert(u"type"_s, u"2"_s);
    return metadata;
}

// The metadata JSON and the version are each percent-encoded by encodeFull, and the version gets
// its "i" prefix here.
QString VideoPlayerViewRequestModel::playbackURL(const VideoApiConfig &config, const QVariantMap &videoInfo)
{
    // The "?&" is what the statistics script has always been sent.
    return config.statisticsHost
        + u"/app/www/apps/InfoForPlaySet.php?&metadata=%1&get_stats=1&appver=i%2"_s.arg(
               encodeFull(jsonText(playbackMetadata(videoInfo))), encodeFull(config.version));
}

QVariantMap VideoPlayerViewRequestModel::flowerMetadata(const VideoApiConfig &config, int count,
                                                        const QVariantMap &videoInfo, const VideoApiUser &user)
{
    QVariantMap metadata;
    insertIfPresent(metadata, u"id"_s, videoInfo.value(u"id"_s));
    // A null bid becomes an invalid QVariant so that insertIfPresent drops it; a non-null bid,
    // even an empty one, is handed to insertIfPresent as a QString.
    insertIfPresent(metadata, u"bid"_s, user.bid.isNull() ? QVariant() : QVariant(user.bid));
    metadata.insert(u"num"_s, count);
    // from is "club" only when the record's club reads as the integer 1; otherwise the key is
    // absent.
    if (kit::intValue(videoInfo.value(u"club"_s)) == 1)
        metadata.insert(u"from"_s, u"club"_s);
    metadata.insert(u"page"_s, 1);
    metadata.insert(u"type"_s, 2);
    // The tag uses the record's id and the user's bid, which ties the request to both.
    metadata.insert(u"tag"_s, flowerTag(config, videoInfo.value(u"id"_s), user.bid));
    return metadata;
}

QString VideoPlayerViewRequestModel::flowerURL(const VideoApiConfig &config, int count, const QVariantMap &videoInfo,
                                               const VideoApiUser &user)
{
    // The signature covers only the user's fields and the secret, not the metadata.
    const QString signature = atokenFor(user.bid, user.token, user.tokenTime, config.atokenSecret);
    return config.mainHost
        + u"/bus/property/sendFlower.php?metadata=%1&atoken=%2&appver=%3"_s.arg(
               encodeFull(jsonText(flowerMetadata(config, count, videoInfo, user))), signature,
               encodeFull(config.version));
}

QString VideoPlayerViewRequestModel::followURL(const VideoApiConfig &config, const QVariant &userId,
                                               const VideoApiUser &user)
{
    // The followed user's id must be digits; it is sent as the bid parameter, next to the
    // signed-in user's signature.
    if (!isDigitsId(userId))
        return {};
    const QString signature = atokenFor(user.bid, user.token, user.tokenTime, config.atokenSecret);
    return config.mainHost
        + u"/app/www/apps/subscribe.php?action=addSubscribe&bid=%1&atoken=%2"_s.arg(kit::describe(userId), signature);
}

QString VideoPlayerViewRequestModel::commentPostURL(const VideoApiConfig &config)
{
    // Comments are posted as a form to this fixed path instead of being sent in a query string.
    return config.mainHost + u"/bus/comment/insert.php"_s;
}

QVariantMap VideoPlayerViewRequestModel::commentMetadata(const QString &text, const QVariantMap &videoInfo,
                                                         const QVariant &replyId, const VideoApiUser &user)
{
    // A value the record or the detail lacks is left out rather than sent as an empty text.
    QVariantMap metadata;
    // The video's id goes in as cid, and its class as word_class.
    insertIfPresent(metadata, u"cid"_s, videoInfo.value(u"id"_s));
    metadata.insert(u"type"_s, 2);
    insertIfPresent(metadata, u"word_class"_s, videoInfo.value(u"class"_s));
    insertIfPresent(metadata, u"bid"_s, user.bid.isNull() ? QVariant() : QVariant(user.bid));
    insertIfPresent(metadata, u"sid"_s, user.sid);
    // The comment text is always included, even when it is empty.
    metadata.insert(u"comment"_s, text);
    insertIfPresent(metadata, u"asset_bid"_s, videoInfo.value(u"bid"_s));
    insertIfPresent(metadata, u"asset_gameid"_s, videoInfo.value(u"gameid"_s));
    insertIfPresent(metadata, u"nick"_s, user.nickName.isNull() ? QVariant() : QVariant(user.nickName));
    // replyID is present only for a reply; an invalid replyId leaves it out, which makes the post
    // a new comment.
    insertIfPresent(metadata, u"replyID"_s, replyId);
    return metadata;
}

kit::http::Pairs VideoPlayerViewRequestModel::commentForm(const VideoApiConfig &config, const QString &text,
                                                          const QVariantMap &videoInfo, const QVariant &replyId,
                                                          const VideoApiUser &user)
{
    // Holds the signature, the metadata JSON, the mobile flag and the "i"-prefixed version; these
    // go as form fields, so nothing is percent-encoded here.
    return {
        {u"atoken"_s, atokenFor(user.bid, user.token, user.tokenTime, config.atokenSecret)},
        {u"metadata"_s, jsonText(commentMetadata(text, videoInfo, replyId, user))},
        {u"mobile"_s, u"1"_s},
        {u"appver"_s, u"i"_s + config.version},
    };
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::sendJson(QObject *owner,
                                                                         const kit::http::Request &request,
                                                                         Success success, Failure failure)
{
    // Hands the parsed reply's value to success and only the error to failure, and drops the
    // response object.
    return SiteClient::send(
        owner, request,
        [success = std::move(success)](const kit::http::Response &response) {
            // Each closure checks its callback, so an empty std::function, such as the defaults of
            // requestSendPlaybackInfoWithVideoInfo, is simply not called.
            if (success)
                success(response.value);
        },
        [failure = std::move(failure)](const kit::http::Response &, const kit::http::Error &error) {
            if (failure)
                failure(error);
        });
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestWithURLString(QObject *owner,
                                                                                     const QString &urlString,
                                                                                     Success success, Failure failure)
{
    // Sends a GET built by SiteClient::jsonGet, whose reply reaches success as response.value.
    return sendJson(owner, SiteClient::jsonGet(urlString), std::move(success), std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
    QObject *owner, const QVariant &videoId, Success success, Failure failure)
{
    // Each request method reads a fresh VideoApiConfig, so a changed host or key takes effect on
    // the next call.
    return requestWithURLString(owner, detailURL(VideoApiConfig::fromSettings(), videoId), std::move(success),
                                std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestVideoCommentWithVideoId(
    QObject *owner, const QVariant &videoId, int commentPage, Success success, Failure failure)
{
    return requestWithURLString(owner, commentURL(VideoApiConfig::fromSettings(), videoId, commentPage),
                                std::move(success), std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestMoreRelatedVideoWithVideoId(
    QObject *owner, const QVariant &videoId, const QVariant &gameId, Success success, Failure failure)
{
    // relatedURL needs both ids, so a non-digit game id also fails the request.
    return requestWithURLString(owner, relatedURL(VideoApiConfig::fromSettings(), videoId, gameId),
                                std::move(success), std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestReportVideoWithVideoId(
    QObject *owner, const QVariant &videoId, Success success, Failure failure)
{
    return requestWithURLString(owner, reportURL(VideoApiConfig::fromSettings(), videoId), std::move(success),
                                std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestSendPlaybackInfoWithVideoInfo(
    QObject *owner, const QVariantMap &videoInfo, Success success, Failure failure)
{
    return requestWithURLString(owner, playbackURL(VideoApiConfig::fromSettings(), videoInfo), std::move(success),
                                std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestVideoSubtitlesWithInfoFile(
    QObject *owner, const QString &infoFile, XmlSuccess success, Failure failure)
{
    // The client fetches http and https only; any other scheme fails as a bad URL.
    return SiteClient::send(
        owner, kit::http::Request::get(infoFile, kit::http::ReplyKind::Xml),
        [success = std::move(success)](const kit::http::Response &response) {
            // Passes on the raw bytes in response.data, unlike the JSON requests, which hand over
            // response.value.
            if (success)
                success(response.data);
        },
        [failure = std::move(failure)](const kit::http::Response &, const kit::http::Error &error) {
            if (failure)
                failure(error);
        });
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestSendFlower(QObject *owner, int count,
                                                                                  const QVariantMap &videoInfo,
                                                                                  Success success, Failure failure)
{
    // The signed-in user is read at send time, so a sign-out or a token change applies to the next
    // flower.
    return requestWithURLString(owner,
                                flowerURL(VideoApiConfig::fromSettings(), count, videoInfo, VideoApiUser::current()),
                                std::move(success), std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestFollowTA(QObject *owner, const QVariant &userId,
                                                                                Success success, Failure failure)
{
    return requestWithURLString(owner, followURL(VideoApiConfig::fromSettings(), userId, VideoApiUser::current()),
                                std::move(success), std::move(failure));
}

VideoPlayerViewRequestModel::Handle VideoPlayerViewRequestModel::requestReplyComment(
    QObject *owner, const QString &text, const QVariantMap &videoInfo, const QVariant &replyId, Success success,
    Failure failure)
{
    // One config serves both the URL and the form, so both read the same settings snapshot.
    const VideoApiConfig config = VideoApiConfig::fromSettings();
    return sendJson(owner,
                    SiteClient::jsonPost(commentPostURL(config),
                                         commentForm(config, text, videoInfo, replyId, VideoApiUser::current())),
                    std::move(success), std::move(failure));
}
