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
// loaded on a thread of its own once the app's first content is shown, or by the first video
// (MediaEngineLoader): a start never maps the media framework and the codec libraries it brings.
//
// The plugin's sessions block: opening media reads the network on the calling thread, and so do
// seeking and stopping. The app makes each one on a media thread of its own, behind a
// ThreadedMediaSession; only a test's engine (setForTesting) is used where it is called.

// One piece of media on Qt Multimedia's player, its frames taken from a video sink. Its hooks run
// on the thread that made it.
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
    // Loading takes a while: MediaEngineLoader calls it on a thread of its own.
    static MediaEngine *load();
    // A test's engine, used by the players of the current context in place of the plugin, its
    // sessions on the thread that plays (no media threads); nullptr goes back to the plugin. The
    // caller keeps ownership, and takes it out before it goes.
    static void setForTesting(MediaEngine *engine);
    static MediaEngine *forTesting();

    // Sound goes to the default audio device; a machine without one plays without sound.
    virtual std::unique_ptr<MediaSession> createSession(MediaSession::Hooks hooks) = 0;
    virtual bool hasAudioDevice() const = 0;
    // Readies the calling thread for sessions: what the framework sets up on a thread at its first
    // use there (its player's demuxing and decoding, its frame converter), so that a session made
    // there later does not wait for it.
    virtual void prepareThread() {}
};

} // namespace kit::media

// What the plugin exports: the engine, made once.
using KavelCreateMediaEngine = kit::media::MediaEngine *(*)();
