#pragma once

#include "kit/http/Error.h"
#include "kit/http/UrlEncoding.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace kit::http {

class DiskCache;

enum class Method { Get, Post };
enum class CachePolicy {
    ReloadIgnoringLocalData, // always asks the network (the answer is still stored)
    ProtocolDefault,         // the HTTP rules decide whether a stored answer will do
};
enum class ReplyKind {
    Json, // parsed into Response::value; accepts application/json, text/json, text/javascript
    Raw,  // bytes only, any content type
    Xml,  // bytes only; accepts application/xml, text/xml
};

struct Request {
    QString url; // used as given: nothing is escaped; it must be a valid http(s) URL
    Method method = Method::Get;
    Pairs query; // appended in the full encoding after "?", or "&" when the URL has a query
    Pairs form;  // the POST body, application/x-www-form-urlencoded, in the full encoding
    QList<std::pair<QByteArray, QByteArray>> headers;
    double timeout = 60.0; // seconds on kit::Clock
    CachePolicy cachePolicy = CachePolicy::ProtocolDefault;
    ReplyKind kind = ReplyKind::Json;
    QStringList acceptableContentTypes; // accepted besides the kind's own ("text/html", "text/xml")
    // A longer body fails the request (-1103) as soon as it is seen; raise it where more is expected.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;

    static constexpr qint64 kDefaultMaxBodyBytes = 4 * 1024 * 1024;

    static Request get(const QString &url, ReplyKind kind = ReplyKind::Json);
    static Request post(const QString &url, const Pairs &form, ReplyKind kind = ReplyKind::Json);
};

// What the server answered, also handed to failures (empty when nothing arrived).
struct Response {
    QUrl url;           // the final URL, after redirects
    int statusCode = 0; // 0 when no answer arrived
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray data;
    QVariant value; // JSON: the parsed object or array; null for an empty body

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty if absent
    QString mimeType() const;                        // "text/html" of "text/html; charset=utf-8"
};

using Success = std::function<void(const Response &)>;
using Failure = std::function<void(const Response &, const Error &)>;

namespace detail {
struct Pending;
}

// Cancels its request; copies share it. Once cancelled, neither callback runs.
class RequestHandle {
public:
    RequestHandle() = default;
    void cancel();
    bool isActive() const;

private:
    friend class Client;
    explicit RequestHandle(std::weak_ptr<detail::Pending> pending) : m_pending(std::move(pending)) {}
    std::weak_ptr<detail::Pending> m_pending;
};

// The requests a screen keeps while they run, cancelled together: by cancelAll(), or when the
// group goes with its screen. Finished requests leave the group as new ones come.
class RequestGroup {
public:
    RequestGroup() = default;
    RequestGroup(const RequestGroup &) = delete;
    RequestGroup &operator=(const RequestGroup &) = delete;
    ~RequestGroup() { cancelAll(); }

    void add(const RequestHandle &handle);
    // A request of the group is still on its way.
    bool isActive() const;
    void cancelAll();

private:
    QList<RequestHandle> m_handles;
};

// GET and form POST over one QNetworkAccessManager and the shared cookie store. Callbacks always
// run on the main queue in a later turn, never inside send(), and not at all once the request is
// cancelled, its context is destroyed or the client is gone. shared() is the current kit::Context's
// client; a client keeps the cookie store and the disk cache of the context it was made in.
class Client : public QObject {
    Q_OBJECT
public:
    static Client &shared();

    // cookieJar stays owned by whoever owns it; nullptr uses the app's shared cookie store.
    explicit Client(QNetworkCookieJar *cookieJar = nullptr, QObject *parent = nullptr);
    ~Client() override;

    // context (optional): the request is cancelled when it is destroyed. failure may be empty.
    RequestHandle send(const Request &request, QObject *context, Success success, Failure failure = {});
    RequestHandle get(const QString &url, QObject *context, Success success, Failure failure = {});

    QNetworkAccessManager *manager() const { return m_manager; }
    QNetworkCookieJar *cookieJar() const;

    static QStringList defaultContentTypes(ReplyKind kind);
    // The request URL with the query appended; nullopt when it is not a valid http(s) URL.
    static std::optional<QUrl> requestUrl(const Request &request);

private:
    void finished(const std::shared_ptr<detail::Pending> &pending);
    void timedOut(const std::shared_ptr<detail::Pending> &pending);
    void tooLarge(const std::shared_ptr<detail::Pending> &pending);
    void failLater(const std::shared_ptr<detail::Pending> &pending, const Error &error);

    QNetworkAccessManager *m_manager = nullptr;
    DiskCache *m_cache = nullptr;
};

} // namespace kit::http
