#include "kit/store/StoreWriter.h"

#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Plugins.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kit::detail {

namespace {

// A start rewrites what it read unchanged more often than not: those bytes are on the disk already.
bool holdsAlready(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == data.size() && file.readAll() == data;
}

// How long syncs wait for the app's first content at most.
constexpr auto kSyncHold = std::chrono::seconds(3);

void syncToDisk(const QString &path)
{
    for (const QString &target : {path, QFileInfo(path).absolutePath()}) {
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

struct StoreWriter::Private {
    struct Job {
        QString path;
        Produce produce;
        Done done;
    };

    std::mutex mutex;
    std::condition_variable wake;     // the worker: work or the end
    std::condition_variable finished; // flush(): a write ended
    std::deque<Job> queue;
    quint64 queued = 0; // writes ever queued (a replaced one counts as ended)
    quint64 ended = 0;
    bool stopping = false;
    std::thread worker;

    // Written files wait here to be synced to the disk, on a thread of their own so that a slow
    // disk never holds up the next write (nor a flush waiting for it).
    std::condition_variable syncWake;
    QStringList unsynced;
    bool syncsReleased = false;
    const std::chrono::steady_clock::time_point syncsHeldUntil = std::chrono::steady_clock::now() + kSyncHold;
    Sync syncFile = syncToDisk;
    std::thread syncer;

    QMetaObject::Connection quitting;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            Job job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            const QByteArray data = job.produce();
            const bool unchanged = holdsAlready(job.path, data);
            const bool written = unchanged || writeFileUnsynced(job.path, data);
            if (!written)
                qCWarning(lcStore) << "cannot write" << job.path << "; kept in memory";
            if (job.done)
                job.done(written);
            lock.lock();
            if (written && !unchanged && !unsynced.contains(job.path)) {
                unsynced << job.path;
                syncWake.notify_one();
            }
            ++ended;
            finished.notify_all();
        }
    }

    void sync()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            syncWake.wait(lock, [this] { return stopping || !unsynced.isEmpty(); });
            if (!syncsReleased)
                syncsReleased = !syncWake.wait_until(lock, syncsHeldUntil, [this] { return stopping || syncsReleased; })
                    || syncsReleased;
            // At the end the system writes what is left; waiting for the disk would only delay it.
            if (stopping)
                return;
            const QString path = unsynced.takeFirst();
            const Sync syncNow = syncFile;
            lock.unlock();
            syncNow(path);
            lock.lock();
        }
    }
};

StoreWriter &StoreWriter::shared()
{
    return Context::current().service<StoreWriter>();
}

namespace {
// The app's first content is on the screen: the run's stores sync what they wrote meanwhile.
void releaseTheRunsSyncs()
{
    if (!Context::exists())
        return;
    if (StoreWriter *writer = Context::current().existing<StoreWriter>())
        writer->releaseSyncs();
}

[[maybe_unused]] const bool registered = (registerPreload(&releaseTheRunsSyncs), true);
} // namespace

StoreWriter::StoreWriter() : d(new Private)
{
    d->worker = std::thread([this] { d->run(); });
    d->syncer = std::thread([this] { d->sync(); });
    if (auto *app = QCoreApplication::instance())
        d->quitting = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { flush(); },
                                       Qt::DirectConnection);
}

// At the end of the context: what is still queued is written before the worker ends.
StoreWriter::~StoreWriter()
{
    QObject::disconnect(d->quitting);
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->worker.join();
    d->syncWake.notify_all();
    d->syncer.join();
    delete d;
}

void StoreWriter::write(const QString &path, Produce produce, Done done)
{
    {
        std::lock_guard lock(d->mutex);
        for (Private::Job &job : d->queue) {
            if (job.path == path) {
                // The older contents are never written: the newer ones replace them in the queue.
                job.produce = std::move(produce);
                job.done = std::move(done);
                return;
            }
        }
        d->queue.push_back({path, std::move(produce), std::move(done)});
        ++d->queued;
    }
    d->wake.notify_one();
}

void StoreWriter::releaseSyncs()
{
    {
        std::lock_guard lock(d->mutex);
        d->syncsReleased = true;
    }
    d->syncWake.notify_all();
}

void StoreWriter::setSyncForTesting(Sync sync)
{
    std::lock_guard lock(d->mutex);
    d->syncFile = std::move(sync);
}

QStringList StoreWriter::unsyncedForTesting() const
{
    std::lock_guard lock(d->mutex);
    return d->unsynced;
}

void StoreWriter::flush()
{
    std::unique_lock lock(d->mutex);
    const quint64 target = d->queued;
    d->finished.wait(lock, [this, target] { return d->ended >= target; });
}

} // namespace kit::detail
