#include "kit/http/WebImageLoader.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/store/StoreFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QBuffer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr qsizetype kMemoryBytes = 32 * 1024 * 1024;
constexpr double kTimeoutSeconds = 30.0;

// The format by the picture's first bytes, for the common ones: Qt's reader then goes straight to
// it, rather than asking every format plugin in turn (and loading each one the first time).
const char *formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    return nullptr;
}

// Decodes on a worker into the form a pixmap holds, so that making the pixmap on the UI thread
// takes the pixels as they are: opaque pictures as RGB32, others premultiplied.
QImage decode(const QByteArray &bytes)
{
    QImage image;
    // With a start that misleads, the reader still finds the format by itself.
    if (!image.loadFromData(bytes, formatOf(bytes)))
        return {};
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return image;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

struct WebImageLoader::Handle::State {
    std::atomic<bool> done = false; // read by the workers to skip work nobody waits for
    QPointer<QObject> context;
    bool hasContext = false;
    Completion completion;
    Prepare prepare; // set before the load starts, read by the workers
    http::RequestHandle request;

    // On a worker, once the picture is decoded.
    Keep prepared(const QImage &image) const
    {
        return prepare && !done && !image.isNull() ? prepare(image) : Keep();
    }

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
    return Context::current().service<WebImageLoader>();
}

WebImageLoader::WebImageLoader(http::Client *client, QObject *parent)
    : QObject(parent), m_client(client ? client : &http::Client::shared()), m_memory(kMemoryBytes)
{
    m_diskMayHold = QFileInfo::exists(diskCacheDirectory());
}

void WebImageLoader::readyDecoders()
{
    globalAsync([] {
        // Asking a reader whether it can read loads its plugin; an empty buffer is enough.
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader(&empty, "jpeg").canRead();
    });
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

WebImageLoader::Handle WebImageLoader::load(const QString &url, QObject *context, Completion completion, Prepare prepare)
{
    auto state = std::make_shared<Handle::State>();
    state->context = context;
    state->hasContext = context != nullptr;
    state->completion = std::move(completion);
    state->prepare = std::move(prepare);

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
    // Another loader over the same folder may have made it since: looked at again until it is there.
    if (!m_diskMayHold && !(m_diskMayHold = QFileInfo::exists(diskCacheDirectory()))) {
        fetch(state, url, request, diskPath(url));
        return Handle(state);
    }
    // The file is read and decoded on a worker; the network is asked only when it is not there.
    QPointer<WebImageLoader> self(this);
    globalAsync([self, state, url, request, path = diskPath(url)]() mutable {
        if (state->done)
            return;
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            image = decode(file.readAll());
            if (image.isNull())
                file.remove();
        }
        Keep keep = state->prepared(image);
        // What the worker holds goes back with it: the load ends on the UI thread.
        mainAsync([self, state = std::move(state), url = std::move(url), request = std::move(request),
                   path = std::move(path), image = std::move(image), keep = std::move(keep)]() mutable {
            if (!self)
                return;
            if (!image.isNull())
                self->deliver(state, url, std::move(image), keep);
            else if (!state->done)
                self->fetch(state, url, request, path);
        });
    });
    return Handle(state);
}

// A picture decoded for a load dropped meanwhile is still remembered: the list may come back to it.
void WebImageLoader::deliver(const std::shared_ptr<Handle::State> &state, const QString &url, QImage &&image,
                             const Keep &keep)
{
    // The worker found out whether any pixel is translucent: no need to look again.
    const QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection);
    if (!pixmap.isNull()) {
        remember(url, pixmap);
        if (keep)
            keep(pixmap);
    }
    state->finish(pixmap);
}

void WebImageLoader::fetch(const std::shared_ptr<Handle::State> &state, const QString &url, const http::Request &request,
                           const QString &path)
{
    if (state->hasContext && !state->context) {
        state->done = true;
        return;
    }
    // The callbacks keep the load alive whether or not the caller keeps its handle.
    QPointer<WebImageLoader> self(this);
    state->request = m_client->send(
        request, state->hasContext ? state->context.data() : this,
        [self, state, url, path](const http::Response &response) {
            if (self)
                self->m_diskMayHold = true;
            // Decoded on a worker, and written behind the picture: a cache file is written whole
            // but not synced, as a lost one is only fetched again.
            globalAsync([self, state, url, path, data = response.data]() mutable {
                QImage image = decode(data);
                const bool decoded = !image.isNull();
                Keep keep = state->prepared(image);
                mainAsync([self, state = std::move(state), url = std::move(url), image = std::move(image),
                           keep = std::move(keep)]() mutable {
                    if (self)
                        self->deliver(state, url, std::move(image), keep);
                });
                if (decoded)
                    writeFileUnsynced(path, data);
            });
        },
        [state](const http::Response &, const http::Error &) { state->finish({}); });
}

} // namespace kit
