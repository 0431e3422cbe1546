#include "kit/http/Client.h"

#include <algorithm>

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Value.h"
#include "kit/http/DiskCache.h"
#include "kit/http/HttpLog.h"
#include "kit/http/Reachability.h"
#include "kit/http/UrlEncoding.h"
#include "kit/store/CookieStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcHttp, "kavel.http")

using namespace Qt::StringLiterals;

namespace kit::http {

namespace detail {
struct Pending {
    QPointer<QNetworkReply> reply;
    QList<QMetaObject::Connection> connections; // the client's own, to the reply
    QByteArray body;                            // what has been read of it so far
    TimerHandle timer;
    QPointer<QObject> context;
    bool hasContext = false;
    bool done = false;
    ReplyKind kind = ReplyKind::Json;
    QStringList accepted;
    Success success;
    Failure failure;

    // Ends the request; true when the caller is still there to hear about it.
    bool finish()
    {
        if (done)
            return false;
        done = true;
        timer.cancel();
        return !hasContext || context;
    }
    void dropReply()
    {
        if (!reply)
            return;
        // Only the client's own connections: Qt's abort reaches the socket through a connection of
        // the reply's, and a request cut off from it keeps one of the host's six connections.
        for (const QMetaObject::Connection &connection : std::as_const(connections))
            QObject::disconnect(connection);
        connections.clear();
        // Aborting a reply that has already failed makes Qt report its error a second time.
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
};
} // namespace detail

using detail::Pending;

namespace {

constexpr qint64 kDiskCacheBytes = 50 * 1024 * 1024;
// A loop, or a chain no site of ours needs, ends here.
constexpr int kMaxRedirects = 5;
constexpr qint64 kReadAheadBytes = 256 * 1024;

void deliverFailure(Pending &pending, const Response &response, const Error &error)
{
    if (!pending.finish())
        return;
    // Paths and queries carry keys and tokens: only the origin is logged.
    qCDebug(lcHttp) << "failed" << response.url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() << error.code;
    auto failure = std::move(pending.failure);
    pending.success = nullptr;
    if (failure)
        failure(response, error);
}

void deliverSuccess(Pending &pending, const Response &response)
{
    if (!pending.finish())
        return;
    auto success = std::move(pending.success);
    pending.failure = nullptr;
    if (success)
        success(response);
}

int codeFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return CannotConnectToHost;
    case QNetworkReply::HostNotFoundError:
        return CannotFindHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::UnknownNetworkError:
        return NetworkConnectionLost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TimedOut;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return NotConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
        return SecureConnectionFailed;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolInvalidOperationError:
        return BadServerResponse;
    case QNetworkReply::TooManyRedirectsError:
        return HTTPTooManyRedirects;
    default:
        return Unknown;
    }
}

bool isUrlCharacterAllowed(QChar c)
{
    return !c.isSpace() && c.category() != QChar::Other_Control && c.unicode() >= 0x20 && c.unicode() != 0x7f;
}

} // namespace

Request Request::get(const QString &url, ReplyKind kind)
{
    Request request;
    request.url = url;
    request.kind = kind;
    return request;
}

Request Request::post(const QString &url, const Pairs &form, ReplyKind kind)
{
    Request request;
    request.url = url;
    request.method = Method::Post;
    request.form = form;
    request.kind = kind;
    return request;
}

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString Response::mimeType() const
{
    const QByteArray type = header("Content-Type");
    const qsizetype end = type.indexOf(';');
    return QString::fromLatin1((end < 0 ? type : type.first(end)).trimmed().toLower());
}

void RequestHandle::cancel()
{
    const auto pending = m_pending.lock();
    if (!pending || pending->done)
        return;
    pending->done = true;
    pending->timer.cancel();
    pending->success = nullptr;
    pending->failure = nullptr;
    pending->dropReply();
}

bool RequestHandle::isActive() const
{
    const auto pending = m_pending.lock();
    return pending && !pending->done;
}

void RequestGroup::add(const RequestHandle &handle)
{
    m_handles.removeIf([](const RequestHandle &h) { return !h.isActive(); });
    m_handles.append(handle);
}

bool RequestGroup::isActive() const
{
    return std::any_of(m_handles.begin(), m_handles.end(), [](const RequestHandle &h) { return h.isActive(); });
}

void RequestGroup::cancelAll()
{
    for (RequestHandle &handle : m_handles)
        handle.cancel();
    m_handles.clear();
}

Client &Client::shared()
{
    return Context::current().service<Client>();
}

Client::Client(QNetworkCookieJar *cookieJar, QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    if (cookieJar) {
        // The manager adopts the jar it is given; the jar's owner keeps it.
        QObject *owner = cookieJar->parent();
        m_manager->setCookieJar(cookieJar);
        cookieJar->setParent(owner);
    } else {
        CookieStore::shared().installOn(m_manager);
    }
    m_cache = new DiskCache(m_manager);
    m_cache->setMaximumCacheSize(kDiskCacheBytes);
    m_manager->setCache(m_cache);
    // Qt makes the cache's folders as the process's mask says ("prepared" only when first used);
    // folders found open are closed by the data directory's own walk. New ones are closed on a
    // worker, off the first launch: the data directory is the owner's alone, so nobody reaches
    // them meanwhile.
    const QString cacheDirectory = QDir(dataDirectory()).filePath(u"Caches/http"_s);
    const bool fresh = !QFileInfo::exists(cacheDirectory);
    makePrivatePath(cacheDirectory + u"/prepared"_s);
    m_cache->open(cacheDirectory);
    if (fresh)
        globalAsync([cacheDirectory] { makeTreeOwnerOnly(cacheDirectory); });
}

Client::~Client()
{
    // Replies aborted while the manager goes away must not reach callers; their connections use this
    // object as context and are cut before the manager (a child) is deleted.
}

QNetworkCookieJar *Client::cookieJar() const
{
    return m_manager->cookieJar();
}

QStringList Client::defaultContentTypes(ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::Json:
        return {u"application/json"_s, u"text/json"_s, u"text/javascript"_s};
    case ReplyKind::Xml:
        return {u"application/xml"_s, u"text/xml"_s};
    case ReplyKind::Raw:
        break;
    }
    return {};
}

std::optional<QUrl> Client::requestUrl(const Request &request)
{
    QString text = request.url;
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), isUrlCharacterAllowed))
        return std::nullopt;
    if (!request.query.isEmpty()) {
        const QUrl base(text, QUrl::StrictMode);
        if (!base.isValid())
            return std::nullopt;
        text += (base.hasQuery() ? u"&"_s : u"?"_s) + encodeForm(request.query);
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

RequestHandle Client::get(const QString &url, QObject *context, Success success, Failure failure)
{
    return send(Request::get(url), context, std::move(success), std::move(failure));
}

RequestHandle Client::send(const Request &request, QObject *context, Success success, Failure failure)
{
    auto pending = std::make_shared<Pending>();
    pending->context = context;
    pending->hasContext = context != nullptr;
    pending->kind = request.kind;
    pending->accepted = defaultContentTypes(request.kind);
    for (const QString &type : request.acceptableContentTypes)
        pending->accepted.append(type.trimmed().toLower());
    pending->success = std::move(success);
    pending->failure = std::move(failure);

    const std::optional<QUrl> url = requestUrl(request);
    if (!url) {
        failLater(pending, Error::make(BadUrl));
        return RequestHandle(pending);
    }
    if (!Reachability::instance().isReachable()) {
        failLater(pending, Error::make(NotConnectedToInternet));
        return RequestHandle(pending);
    }

    QNetworkRequest req(*url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                     request.cachePolicy == CachePolicy::ReloadIgnoringLocalData ? QNetworkRequest::AlwaysNetwork
                                                                                  : QNetworkRequest::PreferNetwork);
    // A redirect elsewhere would carry the form and the cookies to another host.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    // Bodies come as they are: Qt inflates a compressed one only as it is read, past any limit
    // counted here and past the read buffer that holds it back.
    req.setRawHeader("Accept-Encoding", "identity");
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    QNetworkReply *reply = nullptr;
    if (request.method == Method::Post) {
        req.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        reply = m_manager->post(req, encodeForm(request.form).toLatin1());
    } else {
        reply = m_manager->get(req);
    }
    pending->reply = reply;
    std::weak_ptr<Pending> weak = pending;
    const qint64 limit = std::max<qint64>(0, request.maxBodyBytes);
    // The body is taken as it comes, and Qt reads no further ahead of that than the read buffer, so
    // a body past the limit is cut off before it can grow. (Left in the reply, a full read buffer
    // can stall Qt 6.4 for good.)
    reply->setReadBufferSize(kReadAheadBytes);
    pending->connections << connect(reply, &QNetworkReply::finished, this, [this, pending] { finished(pending); })
                         << connect(reply, &QNetworkReply::metaDataChanged, this, [this, weak, reply, limit] {
                                if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
                                    if (auto p = weak.lock())
                                        tooLarge(p);
                            })
                         << connect(reply, &QNetworkReply::readyRead, this, [this, weak, reply, limit] {
                                auto p = weak.lock();
                                if (!p || p->done)
                                    return;
                                p->body += reply->readAll();
                                if (p->body.size() > limit)
                                    tooLarge(p);
                            });
    pending->timer = Clock::instance().after(this, request.timeout, [this, weak] {
        if (auto p = weak.lock())
            timedOut(p);
    });
    if (context) {
        connect(context, &QObject::destroyed, reply, [weak] { RequestHandle(weak).cancel(); });
    }
    return RequestHandle(pending);
}

void Client::failLater(const std::shared_ptr<Pending> &pending, const Error &error)
{
    mainAsync(this, [pending, error] { deliverFailure(*pending, Response{}, error); });
}

void Client::timedOut(const std::shared_ptr<Pending> &pending)
{
    if (pending->done)
        return;
    Response response;
    if (pending->reply)
        response.url = pending->reply->url();
    pending->dropReply();
    deliverFailure(*pending, response, Error::make(TimedOut));
}

void Client::tooLarge(const std::shared_ptr<Pending> &pending)
{
    if (pending->done)
        return;
    Response response;
    if (pending->reply) {
        response.url = pending->reply->url();
        response.statusCode = pending->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.headers = pending->reply->rawHeaderPairs();
    }
    pending->dropReply();
    deliverFailure(*pending, response, Error::make(DataLengthExceedsMaximum));
}

void Client::finished(const std::shared_ptr<Pending> &pending)
{
    QNetworkReply *reply = pending->reply;
    if (!reply || pending->done)
        return;
    pending->reply = nullptr;
    reply->deleteLater();

    Response response;
    response.url = reply->url();
    response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = reply->rawHeaderPairs();
    response.data = std::move(pending->body) + reply->readAll();

    if (response.statusCode >= 400) {
        deliverFailure(*pending, response, Error::make(BadServerResponse, QString::number(response.statusCode)));
        return;
    }
    // A redirect to another origin is not followed; like the platform, the redirect itself is the
    // answer, and not one a caller accepts.
    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        deliverFailure(*pending, response, Error::make(BadServerResponse, QString::number(response.statusCode)));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int code = codeFor(reply->error());
        // Qt's error texts can quote the URL, which must not reach a banner.
        deliverFailure(*pending, response, Error::make(code, code == Unknown ? QString::number(int(reply->error())) : QString()));
        return;
    }
    const QByteArray trimmed = response.data.trimmed();
    if (!pending->accepted.isEmpty() && !response.data.isEmpty() && !pending->accepted.contains(response.mimeType())) {
        deliverFailure(*pending, response, Error::make(CannotDecodeContentData, response.mimeType()));
        return;
    }
    // Like the platform's JSON reader, an empty (or blank) answer is a success with no value.
    if (pending->kind == ReplyKind::Json && !trimmed.isEmpty()) {
        std::optional<QVariant> value = parseJson(response.data);
        if (!value || !(isMap(*value) || isList(*value))) {
            deliverFailure(*pending, response, Error::make(InvalidJson));
            return;
        }
        response.value = std::move(*value);
    }
    deliverSuccess(*pending, response);
}

} // namespace kit::http
