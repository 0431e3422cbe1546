#include "kit/media/ThreadedMediaSession.h"

#include "kit/core/Clock.h"
#include "kit/core/Plugins.h"
#include "kit/media/MediaEngineLoader.h"
#include "kit/media/MediaThreads.h"

#include <QMutex>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

namespace kit::media {

// What the engine session says of itself, read on its thread when it reports.
struct ThreadedMediaSession::Report {
    qint64 position = 0;
    qint64 duration = 0;
    QString error;
    QList<std::pair<qint64, qint64>> buffered;
    QSize videoSize;
    quint64 seeks = 0;    // the seeks the engine session had been given
    quint64 sequence = 0; // reports are numbered in the order they were read
};

// Shared by the session (UI thread) and its worker.
struct ThreadedMediaSession::Link {
    QMutex mutex;
    Worker *worker = nullptr; // guarded; cleared as the worker goes
    bool listening = true;    // guarded; reports are sent only while set
    std::atomic<bool> cancelled = false;
    // The latest of the frequent reports, sent once per turn of the UI thread (guarded).
    Report position;
    bool positionQueued = false;
    QImage frame;
    bool frameQueued = false;
    ThreadedMediaSession *session = nullptr; // UI thread only
};

namespace {

std::atomic<int> workers = 0;

// Session threads are kept for the next sessions once their session is let go, so that a video
// does not wait for a thread and for what the framework sets up on it at its first use there (its
// frame converter); one is readied ahead (prepareAhead). Threads still in a blocking call are
// simply not back yet.
constexpr int kSpareThreads = 2;

struct Pool {
    QMutex mutex;
    QList<MediaThreads::Thread> idle;
    QList<std::weak_ptr<ThreadedMediaSession::Link>> live; // what the application's end lets go of
    bool closed = false;
};

// Never destroyed: a thread left in a blocking call at the end may still give itself back.
Pool &pool()
{
    static auto *pool = new Pool;
    return *pool;
}

MediaThreads::Thread takeThread()
{
    {
        Pool &p = pool();
        QMutexLocker lock(&p.mutex);
        if (!p.idle.isEmpty())
            return p.idle.takeLast();
    }
    return MediaThreads::start(u"kavel media session"_s);
}

// On the thread itself, once its session has let go of it.
void giveBack(const MediaThreads::Thread &thread)
{
    Pool &p = pool();
    QMutexLocker lock(&p.mutex);
    if (!p.closed && p.idle.size() < kSpareThreads)
        p.idle.append(thread);
    else
        QThread::currentThread()->quit();
}

} // namespace

// Lives on the session's thread and holds the engine session there.
class ThreadedMediaSession::Worker : public QObject {
public:
    Worker(std::shared_ptr<Link> link, EngineSource source, const MediaThreads::Thread &thread)
        : m_link(std::move(link)), m_source(std::move(source)), m_thread(thread)
    {
        ++workers;
    }

    ~Worker() override
    {
        {
            QMutexLocker lock(&m_link->mutex);
            m_link->worker = nullptr;
        }
        m_media.reset();
        --workers;
    }

    // The engine session, made at the first call.
    MediaSession *media()
    {
        if (m_tried)
            return m_media.get();
        m_tried = true;
        MediaEngine *engine = m_source ? m_source() : MediaEngineLoader::engine();
        if (m_link->cancelled)
            return nullptr;
        if (!engine) {
            sendFailure(u"no media engine"_s);
            return nullptr;
        }
        m_media = engine->createSession({
            [this](Status status) { sendStatus(status); },
            [this](const QString &text) { sendFailure(text); },
            [this](qint64) { sendPosition(); },
            [this] { sendFrame(); },
        });
        return m_media.get();
    }

    void finish()
    {
        m_media.reset();
        deleteLater();
        giveBack(m_thread);
    }

    quint64 seeks = 0;

private:
    Report report()
    {
        Report r;
        if (MediaSession *media = m_media.get()) {
            r.position = media->position();
            r.duration = media->duration();
            r.error = media->errorString();
            r.buffered = media->bufferedIntervals();
            r.videoSize = media->videoSize();
        }
        r.seeks = seeks;
        r.sequence = ++m_sequence;
        return r;
    }

    // f runs on the UI thread with the session, if it is still there.
    template <class F>
    void sendLocked(F f)
    {
        kit::mainAsync([link = m_link, f = std::move(f)] {
            if (ThreadedMediaSession *session = link->session)
                f(*session);
        });
    }

    void sendStatus(Status status)
    {
        const Report r = report();
        QMutexLocker lock(&m_link->mutex);
        if (m_link->listening)
            sendLocked([r, status](ThreadedMediaSession &s) { s.statusArrived(r, status); });
    }

    void sendFailure(const QString &text)
    {
        const Report r = report();
        QMutexLocker lock(&m_link->mutex);
        if (m_link->listening)
            sendLocked([r, text](ThreadedMediaSession &s) { s.failureArrived(r, text); });
    }

    // Frequent reports: only the latest is kept, and it is sent once per turn of the UI thread.
    template <class T>
    void sendLatest(T value, T Link::*latest, bool Link::*queued, void (ThreadedMediaSession::*arrived)(const T &))
    {
        QMutexLocker lock(&m_link->mutex);
        if (!m_link->listening)
            return;
        m_link.get()->*latest = std::move(value);
        if (std::exchange(m_link.get()->*queued, true))
            return;
        kit::mainAsync([link = m_link, latest, queued, arrived] {
            T value;
            {
                QMutexLocker lock(&link->mutex);
                value = std::exchange(link.get()->*latest, T());
                link.get()->*queued = false;
            }
            if (ThreadedMediaSession *session = link->session)
                (session->*arrived)(value);
        });
    }

    void sendPosition()
    {
        sendLatest(report(), &Link::position, &Link::positionQueued, &ThreadedMediaSession::positionArrived);
    }

    void sendFrame()
    {
        QImage frame = m_media ? m_media->frameImage() : QImage();
        if (!frame.isNull())
            sendLatest(std::move(frame), &Link::frame, &Link::frameQueued, &ThreadedMediaSession::frameArrived);
    }

    std::shared_ptr<Link> m_link;
    EngineSource m_source;
    MediaThreads::Thread m_thread;
    std::unique_ptr<MediaSession> m_media;
    bool m_tried = false;
    quint64 m_sequence = 0;
};

namespace {

// No more reports; the calls still queued are skipped, and the worker ends its thread.
template <class Link>
void letGo(Link &link)
{
    link.cancelled = true;
    QMutexLocker lock(&link.mutex);
    link.listening = false;
    if (auto *worker = link.worker)
        QMetaObject::invokeMethod(worker, [worker] { worker->finish(); }, Qt::QueuedConnection);
}

} // namespace

ThreadedMediaSession::ThreadedMediaSession(Hooks hooks, EngineSource engine)
    : m_hooks(std::move(hooks)), m_link(std::make_shared<Link>())
{
    m_link->session = this;
    const MediaThreads::Thread thread = takeThread();
    auto *worker = new Worker(m_link, std::move(engine), thread);
    m_link->worker = worker;
    worker->moveToThread(thread.thread);
    QObject::connect(thread.thread, &QThread::finished, worker, &QObject::deleteLater);
    Pool &p = pool();
    QMutexLocker lock(&p.mutex);
    p.live.removeIf([](const std::weak_ptr<Link> &link) { return link.expired(); });
    p.live.append(m_link);
}

void ThreadedMediaSession::prepareAhead()
{
    static bool prepared = false;
    if (std::exchange(prepared, true))
        return;
    MediaEngineLoader::loadInBackground();
    const MediaThreads::Thread thread = MediaThreads::start(u"kavel media session"_s);
    MediaThreads::post(thread, [thread] {
        if (MediaEngine *engine = MediaEngineLoader::engine())
            engine->prepareThread();
        giveBack(thread);
    });
}

ThreadedMediaSession::~ThreadedMediaSession()
{
    m_link->session = nullptr;
    letGo(*m_link);
}

namespace {

// The application's end: no thread is kept, and every session still there lets go of its thread.
[[maybe_unused]] const bool hooked = (MediaThreads::addShutdownHook([] {
    Pool &p = pool();
    QList<std::weak_ptr<ThreadedMediaSession::Link>> live;
    {
        QMutexLocker lock(&p.mutex);
        p.closed = true;
        p.idle.clear();
        live.swap(p.live);
    }
    for (const auto &weak : live)
        if (const auto link = weak.lock())
            letGo(*link);
}), true);

[[maybe_unused]] const bool preloaded = (registerPreload(&ThreadedMediaSession::prepareAhead), true);

} // namespace

int ThreadedMediaSession::runningCount()
{
    return workers;
}

void ThreadedMediaSession::post(std::function<void(Worker &)> call)
{
    QMutexLocker lock(&m_link->mutex);
    Worker *worker = m_link->worker;
    if (!worker)
        return;
    QMetaObject::invokeMethod(worker, [worker, link = m_link, call = std::move(call)] {
        if (!link->cancelled)
            call(*worker);
    }, Qt::QueuedConnection);
}

void ThreadedMediaSession::setSource(const QUrl &url)
{
    post([url](Worker &w) {
        if (MediaSession *media = w.media())
            media->setSource(url);
    });
}

void ThreadedMediaSession::play()
{
    post([](Worker &w) {
        if (MediaSession *media = w.media())
            media->play();
    });
}

void ThreadedMediaSession::pause()
{
    post([](Worker &w) {
        if (MediaSession *media = w.media())
            media->pause();
    });
}

void ThreadedMediaSession::stop()
{
    // Stopping goes back to the start, as a seek there would.
    const quint64 seeks = ++m_seeks;
    m_position = 0;
    post([seeks](Worker &w) {
        w.seeks = seeks;
        if (MediaSession *media = w.media())
            media->stop();
    });
}

void ThreadedMediaSession::setPosition(qint64 ms)
{
    const quint64 seeks = ++m_seeks;
    m_position = ms;
    post([seeks, ms](Worker &w) {
        w.seeks = seeks;
        if (MediaSession *media = w.media())
            media->setPosition(ms);
    });
}

void ThreadedMediaSession::apply(const Report &report)
{
    m_duration = report.duration;
    m_error = report.error;
    m_buffered = report.buffered;
    m_videoSize = report.videoSize;
    if (report.seeks == m_seeks)
        m_position = report.position;
}

void ThreadedMediaSession::statusArrived(const Report &report, Status status)
{
    if (report.sequence > m_sequence) {
        m_sequence = report.sequence;
        apply(report);
    }
    if (m_hooks.statusChanged)
        m_hooks.statusChanged(status);
}

void ThreadedMediaSession::failureArrived(const Report &report, const QString &text)
{
    if (report.sequence > m_sequence) {
        m_sequence = report.sequence;
        apply(report);
    }
    if (m_hooks.failed)
        m_hooks.failed(text);
}

void ThreadedMediaSession::positionArrived(const Report &report)
{
    // A report read before a newer one, or before the last seek, says nothing of now.
    if (report.sequence <= m_sequence || report.seeks != m_seeks)
        return;
    m_sequence = report.sequence;
    apply(report);
    if (m_hooks.positionChanged)
        m_hooks.positionChanged(m_position);
}

void ThreadedMediaSession::frameArrived(const QImage &frame)
{
    m_frame = frame;
    if (m_hooks.frameChanged)
        m_hooks.frameChanged();
}

} // namespace kit::media
