/*
 * Keeps a mutex-guarded registry of media threads. Each thread runs its optional first function
 * and then an event loop, and is paired with a host object moved onto it; posted work reaches the
 * thread as queued calls on that host. When a thread's run ends, its finished signal queues a reap
 * on the application object's thread, which drops the entry, waits the thread out and deletes the
 * host and the thread. At the application's end, shutDown takes the whole list, runs the hooks,
 * queues a quit on each thread and waits against one shared deadline, deleting only the threads
 * that ended.
 */
#include "kit/media/MediaThreads.h"

#include "kit/media/MediaLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QThread>

#include <mutex>

namespace kit::media {

namespace {

class Thread : public QThread {
public:
    explicit Thread(std::function<void()> first) : m_first(std::move(first)) {}

protected:
    void run() override
    {
        if (m_first)
            m_first();
        // exec returns once quit is called, either posted by finish or called by the work itself;
        // run then ends and finished fires.
        exec();
    }

private:
    std::function<void()> m_first;
};

struct Entry {
    quint64 id = 0;
    MediaThreads::Thread thread;
};

struct Registry {
    QMutex mutex;
    QList<Entry> entries;
    QList<std::function<void()>> hooks;
    quint64 nextId = 1;
};

// Never destroyed: threads left running at the end may still look for it.
Registry &registry()
{
    static auto *registry = new Registry;
    return *registry;
}

void destroy(const MediaThreads::Thread &t)
{
    delete t.host;
    delete t.thread;
}

// On the UI thread, once the thread has ended; nothing when the shutdown took it already.
void reap(quint64 id)
{
    Registry &r = registry();
    MediaThreads::Thread t;
    {
        QMutexLocker lock(&r.mutex);
        const auto it = std::find_if(r.entries.begin(), r.entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == r.entries.end())
            return;
        // The entry is copied and removed under the lock, while the wait and the deletes run after
        // the lock is released.
        t = it->thread;
        r.entries.erase(it);
    }
    t.thread->wait();
    destroy(t);
}

} // namespace

MediaThreads::Thread MediaThreads::start(const QString &name, std::function<void()> first)
{
    static std::once_flag installed;
    // qAddPostRoutine runs shutDown when the QCoreApplication is destroyed; call_once registers it
    // a single time, however many threads start.
    std::call_once(installed, [] { qAddPostRoutine(&MediaThreads::shutDown); });

    Thread t{new ::kit::media::Thread(std::move(first)), new QObject};
    t.thread->setObjectName(name);
    quint64 id = 0;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        id = r.nextId++;
        r.entries.append({id, t});
    }
    // Without an application object no reap is queued, so such a thread stays in the registry
    // until shutDown.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(t.thread, &QThread::finished, app, [id] { reap(id); }, Qt::QueuedConnection);
    t.host->moveToThread(t.thread);
    t.thread->start();
    return t;
}

void MediaThreads::post(const Thread &thread, std::function<void()> fn)
{
    QMetaObject::invokeMethod(thread.host, std::move(fn), Qt::QueuedConnection);
}

void MediaThreads::finish(const Thread &thread)
{
    post(thread, [] { QThread::currentThread()->quit(); });
}

void MediaThreads::addShutdownHook(std::function<void()> hook)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.hooks.append(std::move(hook));
}

int MediaThreads::runningCount()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return int(std::count_if(r.entries.cbegin(), r.entries.cend(), [](const Entry &e) { return !e.thread.thread->isFinished(); }));
}

void MediaThreads::shutDown()
{
    Registry &r = registry();
    QList<Entry> entries;
    QList<std::function<void()>> hooks;
    {
        QMutexLocker lock(&r.mutex);
        // Swapping empties the registry, so a later reap finds nothing and a second shutDown has
        // no threads left to end.
        entries.swap(r.entries);
        hooks = r.hooks;
    }
    for (const auto &hook : hooks)
        hook();
    for (const Entry &entry : entries)
        finish(entry.thread);
    // The deadline is shared: with kShutdownGrace at 1.0, all the waits together last at most 1000
    // ms, not one second per thread.
    const QDeadlineTimer deadline(qint64(kShutdownGrace * 1000));
    int left = 0;
    for (const Entry &entry : entries) {
        if (entry.thread.thread->wait(deadline))
            destroy(entry.thread);
        else
            ++left;
    }
    // Deleting a running thread aborts the process; it ends with the process instead.
    if (left)
        qCInfo(lcMedia) << left << "media thread(s) still in a blocking call are left to end with the process";
}

} // namespace kit::media
