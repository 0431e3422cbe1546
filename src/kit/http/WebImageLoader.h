#pragma once

#include "kit/http/Client.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

namespace kit {

// Loads images from http(s) URLs through a memory cache and a disk cache (under the data directory).
// The completion runs on the main queue, never inline, with a null pixmap on any failure, and not
// at all after cancel() or once its context is destroyed. Pictures are read, decoded and written
// on workers; the UI thread only takes the decoded pixels.
class WebImageLoader : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QPixmap &)>;

    class Handle {
    public:
        Handle() = default;
        void cancel();
        bool isActive() const;

    private:
        friend class WebImageLoader;
        struct State;
        explicit Handle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    static WebImageLoader &shared();
    // Loads the readers of the formats pictures come in (Qt's plugins, and their libraries) on a
    // worker, so that the first picture's decoding does not: a start calls it early.
    static void readyDecoders();
    explicit WebImageLoader(http::Client *client = nullptr, QObject *parent = nullptr);

    // Work on a picture done by the worker that decoded it (what a view will draw of it); what it
    // returns runs on the UI thread with the picture, before the completion. A picture found in
    // memory is handed over as it is.
    using Prepare = std::function<std::function<void(const QPixmap &)>(const QImage &)>;

    Handle load(const QString &url, QObject *context, Completion completion, Prepare prepare = {});
    // The image if it is in memory now; null otherwise.
    QPixmap cachedImage(const QString &url) const;
    bool isOnDisk(const QString &url) const;

    void clearMemory();
    QString diskCacheDirectory() const;

private:
    using Keep = std::function<void(const QPixmap &)>;
    void deliver(const std::shared_ptr<Handle::State> &state, const QString &url, QImage &&image, const Keep &keep);
    void fetch(const std::shared_ptr<Handle::State> &state, const QString &url, const http::Request &request,
               const QString &path);
    QString diskPath(const QString &url) const;
    void remember(const QString &url, const QPixmap &pixmap);

    http::Client *m_client = nullptr;
    QCache<QString, QPixmap> m_memory;
    // False while the disk cache's folder has not been there (a first launch) and nothing has been
    // fetched since: a load then goes to the network at once, without a look on a worker first.
    bool m_diskMayHold = true;
};

} // namespace kit
