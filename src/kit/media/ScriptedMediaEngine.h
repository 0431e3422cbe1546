#pragma once

#include "kit/media/MediaEngine.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace kit::media {

// A media session whose reports a test makes, on the thread that calls them, as Qt's player would
// make them. It records what it was asked.
class ScriptedMediaSession : public MediaSession {
public:
    ~ScriptedMediaSession() override;

    // "setSource <url>", "play", "pause", "stop", "setPosition <ms>", in order.
    QStringList calls() const;

    // Each sets what the getters read, then tells the hook.
    void reportStatus(Status status);
    void reportError(const QString &text);
    void reportPosition(qint64 ms);
    void reportFrame(const QImage &frame);
    // Read by the getters from now on; no hook.
    void setDuration(qint64 ms);
    void setVideoSize(const QSize &size);
    void setBufferedIntervals(const QList<std::pair<qint64, qint64>> &intervals);

    void setSource(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(qint64 ms) override;
    qint64 position() const override;
    qint64 duration() const override;
    QString errorString() const override;
    QList<std::pair<qint64, qint64>> bufferedIntervals() const override;
    QSize videoSize() const override;
    QImage frameImage() const override;

    struct Shared;

private:
    friend class ScriptedMediaEngine;
    ScriptedMediaSession(std::shared_ptr<Shared> shared, Hooks hooks);
    void record(const QString &call);

    std::shared_ptr<Shared> m_shared;
    Hooks m_hooks;
    int m_number = 0;
    QStringList m_calls;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QString m_error;
    QList<std::pair<qint64, qint64>> m_buffered;
    QSize m_videoSize;
    QImage m_frame;
};

// An engine of scripted sessions. Made with install, it is the players' engine for its lifetime
// (MediaEngine::setForTesting): the Qt adapter then plays on its sessions, on the UI thread. Its
// sessions may also be made on media threads (ThreadedMediaSession with this engine as source),
// where holdOpens() makes setSource block as an open waiting on a stalled server does.
class ScriptedMediaEngine : public MediaEngine {
public:
    explicit ScriptedMediaEngine(bool install = true);
    // Releases held opens; sessions may outlive the engine.
    ~ScriptedMediaEngine() override;

    std::unique_ptr<MediaSession> createSession(MediaSession::Hooks hooks) override;
    bool hasAudioDevice() const override { return false; }

    // Sessions made and not yet destroyed, oldest first; to be read on the thread that uses them.
    QList<ScriptedMediaSession *> sessions() const;
    ScriptedMediaSession *lastSession() const;
    int sessionsMade() const;
    int sessionsDestroyed() const;
    // The calls of every session, destroyed ones too, in order ("<n> <call>", n counting from 1).
    QStringList calls() const;

    // While set, setSource blocks its thread until releaseOpens() or until the engine goes.
    void holdOpens(bool hold);
    void releaseOpens();
    // How many setSource calls are blocked now.
    int heldOpens() const;

private:
    std::shared_ptr<ScriptedMediaSession::Shared> m_shared;
    bool m_installed = false;
};

} // namespace kit::media
