#include "kit/http/WebImageLoader.h"

#include "kit/core/Clock.h"
#include "kit/core/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr qsizetype kMemoryBytes = 32 * 1024 * 1024;
constexpr double kTimeoutSeconds = 30.0;
} // namespace

struct WebImageLoader::Handle::State {
    bool done = false;
    QPointer<QObject> context;
    bool hasContext = false;
    Completion completion;
    http::RequestHandle request;

    void finish(const QPixmap &pixmap)
    {
        if (done)
            return;
        done = true;
        auto fn = std::move(completion);
        if (fn && (!hasContext || context))
            fn(pixmap);
    }
};

void WebImageLoader::Handle::cancel()
{
    if (!m_state || m_state->done)
        return;
    m_state->done = true;
    m_state->completion = nullptr;
    m_state->request.cancel();
}

bool WebImageLoader::Handle::isActive() const
{
    return m_state && !m_state->done;
}

WebImageLoader &WebImageLoader::shared()
{
    static QPointer<WebImageLoader> loader;
    if (!loader)
        loader = new WebImageLoader(nullptr, QCoreApplication::instance());
    return *loader;
}

WebImageLoader::WebImageLoader(http::Client *client, QObject *parent)
    : QObject(parent), m_client(client ? client : &http::Client::shared()), m_memory(kMemoryBytes)
{
}

QString WebImageLoader::diskCacheDirectory() const
{
    return QDir(dataDirectory()).filePath(u"Caches/images"_s);
}

QString WebImageLoader::diskPath(const QString &url) const
{
    const QByteArray key = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
    return QDir(diskCacheDirectory()).filePath(QString::fromLatin1(key));
}

void WebImageLoader::remember(const QString &url, const QPixmap &pixmap)
{
    const qsizetype cost = qsizetype(pixmap.width()) * pixmap.height() * 4;
    m_memory.insert(url, new QPixmap(pixmap), std::max<qsizetype>(1, cost));
}

QPixmap WebImageLoader::cachedImage(const QString &url) const
{
    const QPixmap *pixmap = m_memory.object(url);
    return pixmap ? *pixmap : QPixmap();
}

bool WebImageLoader::isOnDisk(const QString &url) const
{
    return QFile::exists(diskPath(url));
}

void WebImageLoader::clearMemory()
{
    m_memory.clear();
}

WebImageLoader::Handle WebImageLoader::load(const QString &url, QObject *context, Completion completion)
{
    auto state = std::make_shared<Handle::State>();
    state->context = context;
    state->hasContext = context != nullptr;
    state->completion = std::move(completion);

    http::Request request = http::Request::get(url, http::ReplyKind::Raw);
    request.timeout = kTimeoutSeconds;
    if (!http::Client::requestUrl(request)) {
        mainAsync(this, [state] { state->finish({}); });
        return Handle(state);
    }
    if (const QPixmap *pixmap = m_memory.object(url)) {
        mainAsync(this, [state, pixmap = *pixmap] { state->finish(pixmap); });
        return Handle(state);
    }
    mainAsync(this, [this, state, url, request] {
        if (state->done)
            return;
        QFile file(diskPath(url));
        if (file.open(QIODevice::ReadOnly)) {
            QPixmap pixmap;
            if (pixmap.loadFromData(file.readAll())) {
                remember(url, pixmap);
                state->finish(pixmap);
                return;
            }
            file.remove();
        }
        if (state->hasContext && !state->context) {
            state->done = true;
            return;
        }
        // The callbacks keep the load alive whether or not the caller keeps its handle.
        state->request = m_client->send(
            request, state->hasContext ? state->context.data() : this,
            [this, state, url](const http::Response &response) {
                QPixmap pixmap;
                if (pixmap.loadFromData(response.data)) {
                    remember(url, pixmap);
                    writeFileAtomically(diskPath(url), response.data);
                }
                state->finish(pixmap);
            },
            [state](const http::Response &, const http::Error &) { state->finish({}); });
    });
    return Handle(state);
}

} // namespace kit
