#pragma once

#include "kit/media/MediaEngine.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace kit::media {

// A media session whose engine session lives on a thread of its own (MediaThreads). Opening,
// probing, seeking and stopping media block inside the engine, on a stalled server for good, so
// every call here is posted to that thread and returns at once; what the engine reports (statuses,
// failures, positions, frames as images) comes back to the UI thread by queued calls, where the
// getters read what was last reported. Hooks run on the UI thread, only while the session exists.
//
// Destroying the session returns at once: its thread skips the calls still queued, finishes the one
// it is in (however long that takes) and lets go of the engine session; then it waits for a next
// session, or ends. Make and use it on the UI thread.
class ThreadedMediaSession : public MediaSession {
public:
    // Gives the engine; called once, on the session's thread, where it may take its time.
    using EngineSource = std::function<MediaEngine *()>;

    // Without a source the engine comes from MediaEngineLoader.
    explicit ThreadedMediaSession(Hooks hooks, EngineSource engine = {});
    ~ThreadedMediaSession() override;

    void setSource(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    // The position reads ms at once; reports from before the seek no longer move it.
    void setPosition(qint64 ms) override;
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    QString errorString() const override { return m_error; }
    QList<std::pair<qint64, qint64>> bufferedIntervals() const override { return m_buffered; }
    QSize videoSize() const override { return m_videoSize; }
    QImage frameImage() const override { return m_frame; }

    // Loads the engine, and readies a thread for the first session, both in the background; a
    // preload (kit/core/Plugins.h) run once the app's first content is on the screen. Once only.
    static void prepareAhead();
    // Sessions whose work on their thread has not ended yet, those let go of and still in a
    // blocking call too.
    static int runningCount();

    struct Link;

private:
    struct Report;
    class Worker;

    void post(std::function<void(Worker &)> call);
    void apply(const Report &report);
    void statusArrived(const Report &report, Status status);
    void failureArrived(const Report &report, const QString &text);
    void positionArrived(const Report &report);
    void frameArrived(const QImage &frame);

    Hooks m_hooks;
    std::shared_ptr<Link> m_link;
    quint64 m_seeks = 0;
    quint64 m_sequence = 0;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QString m_error;
    QList<std::pair<qint64, qint64>> m_buffered;
    QSize m_videoSize;
    QImage m_frame;
};

} // namespace kit::media
