#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace kit::media {

// The little the players need of Qt Multimedia. It lives in a plugin of its own ("kavel-media"),
// loaded when the first item starts loading: a start that plays nothing never maps the media
// framework and the codec libraries it brings.

// One piece of media on Qt Multimedia's player, its frames taken from a video sink.
class MediaSession {
public:
    // Qt's media statuses.
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, Invalid };
    struct Hooks {
        std::function<void(Status status)> statusChanged;
        std::function<void(const QString &text)> failed; // any error but none
        std::function<void(qint64 ms)> positionChanged;
        std::function<void()> frameChanged;
    };

    virtual ~MediaSession() = default;

    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    // 0 when unknown or endless.
    virtual qint64 duration() const = 0;
    virtual QString errorString() const = 0;
    // What the backend says is buffered, as (start, end) in milliseconds.
    virtual QList<std::pair<qint64, qint64>> bufferedIntervals() const = 0;
    // The first video track's resolution, else the media's; invalid when there is no video.
    virtual QSize videoSize() const = 0;
    // The last frame the sink received, as an image; null before the first.
    virtual QImage frameImage() const = 0;
};

class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    // The engine, loaded on first use; nullptr when the plugin cannot be loaded (the reason is logged).
    static MediaEngine *load();

    // Sound goes to the default audio device; a machine without one plays without sound.
    virtual std::unique_ptr<MediaSession> createSession(MediaSession::Hooks hooks) = 0;
    virtual bool hasAudioDevice() const = 0;
};

} // namespace kit::media

// What the plugin exports: the engine, made once.
using KavelCreateMediaEngine = kit::media::MediaEngine *(*)();
