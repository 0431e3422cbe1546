#pragma once

#include "kit/http/Client.h"
#include "kit/http/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// What the video API's requests are built from: hosts, key, secrets and the app version. The
// builders below take it as an argument so that they stay pure.
struct VideoApiConfig {
    QString mainHost;       // base URLs without a trailing slash
    QString statisticsHost;
    QString apiKey;
    QString atokenSecret;
    qint64 tagMultiplier = 0;
    qint64 tagAddend = 0;
    QString version;        // the bundle's short version, without the "i"

    static VideoApiConfig fromSettings();
};

// The signed-in user's part of a signed request.
struct VideoApiUser {
    QString bid;
    QString token;
    QString tokenTime;
    QString nickName;
    QVariant sid; // the counts data's "sid"

    static VideoApiUser current();
};

// The client of the site's video API. No state, no instances: each operation builds one request,
// sends it through SiteClient and hands the parsed reply to success or the error to failure, both on
// the main queue. The owner comes first, as everywhere a request is sent: the screen that shows the
// answer, whose end cancels the request so that neither closure runs; null only where nothing owns
// it. Ids that go into a URL must be digits; any other id fails like a bad URL and nothing is sent.
class VideoPlayerViewRequestModel {
public:
    using Success = std::function<void(const QVariant &reply)>;
    using XmlSuccess = std::function<void(const QByteArray &xml)>;
    using Failure = std::function<void(const kit::http::Error &error)>;
    using Handle = kit::http::RequestHandle;

    static Handle requestWithURLString(QObject *owner, const QString &urlString, Success success, Failure failure);
    static Handle requestVideoDetailInfoWithVideoId(QObject *owner, const QVariant &videoId, Success success,
                                                    Failure failure);
    static Handle requestVideoCommentWithVideoId(QObject *owner, const QVariant &videoId, int commentPage,
                                                 Success success, Failure failure);
    static Handle requestMoreRelatedVideoWithVideoId(QObject *owner, const QVariant &videoId, const QVariant &gameId,
                                                     Success success, Failure failure);
    static Handle requestReportVideoWithVideoId(QObject *owner, const QVariant &videoId, Success success,
                                                Failure failure);
    static Handle requestSendPlaybackInfoWithVideoInfo(QObject *owner, const QVariantMap &videoInfo,
                                                       Success success = {}, Failure failure = {});
    // The body is handed over unparsed; only http and https URLs are fetched.
    static Handle requestVideoSubtitlesWithInfoFile(QObject *owner, const QString &infoFile, XmlSuccess success,
                                                    Failure failure);
    static Handle requestSendFlower(QObject *owner, int count, const QVariantMap &videoInfo, Success success,
                                    Failure failure);
    static Handle requestFollowTA(QObject *owner, const QVariant &userId, Success success, Failure failure);
    // replyId invalid (QVariant()) posts a comment; otherwise a reply to that comment.
    static Handle requestReplyComment(QObject *owner, const QString &text, const QVariantMap &videoInfo,
                                      const QVariant &replyId, Success success, Failure failure);

    // The social-action signature of the signed-in user.
    static QString atoken();

    // Pure builders. A URL builder answers an empty text when an id is not digits.
    static QString atokenFor(const QString &bid, const QString &token, const QString &tokenTime,
                             const QString &secret);
    static qint64 flowerTag(const VideoApiConfig &config, const QVariant &videoId, const QString &userBid);
    static bool isDigitsId(const QVariant &id);

    static QString detailURL(const VideoApiConfig &config, const QVariant &videoId);
    static QString commentURL(const VideoApiConfig &config, const QVariant &videoId, int page);
    static QString relatedURL(const VideoApiConfig &config, const QVariant &videoId, const QVariant &gameId);
    static QString reportURL(const VideoApiConfig &config, const QVariant &videoId);
    static QVariantMap playbackMetadata(const QVariantMap &videoInfo);
    static QString playbackURL(const VideoApiConfig &config, const QVariantMap &videoInfo);
    static QVariantMap flowerMetadata(const VideoApiConfig &config, int count, const QVariantMap &videoInfo,
                                      const VideoApiUser &user);
    static QString flowerURL(const VideoApiConfig &config, int count, const QVariantMap &videoInfo,
                             const VideoApiUser &user);
    static QString followURL(const VideoApiConfig &config, const QVariant &userId, const VideoApiUser &user);
    static QString commentPostURL(const VideoApiConfig &config);
    static QVariantMap commentMetadata(const QString &text, const QVariantMap &videoInfo, const QVariant &replyId,
                                       const VideoApiUser &user);
    static kit::http::Pairs commentForm(const VideoApiConfig &config, const QString &text,
                                        const QVariantMap &videoInfo, const QVariant &replyId,
                                        const VideoApiUser &user);

private:
    static Handle sendJson(QObject *owner, const kit::http::Request &request, Success success, Failure failure);
};
