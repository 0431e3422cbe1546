#include "kit/store/StoreWriter.h"

#include "kit/core/Paths.h"
#include "kit/store/StoreLog.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kit::detail {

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
            const bool written = writeFileAtomically(job.path, job.produce());
            if (!written)
                qCWarning(lcStore) << "cannot write" << job.path << "; kept in memory";
            if (job.done)
                job.done(written);
            lock.lock();
            ++ended;
            finished.notify_all();
        }
    }
};

StoreWriter &StoreWriter::shared()
{
    static StoreWriter writer;
    return writer;
}

StoreWriter::StoreWriter() : d(new Private)
{
    d->worker = std::thread([this] { d->run(); });
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { StoreWriter::shared().flush(); });
}

// At the end of the process: what is still queued is written before the worker ends.
StoreWriter::~StoreWriter()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->worker.join();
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

void StoreWriter::flush()
{
    std::unique_lock lock(d->mutex);
    const quint64 target = d->queued;
    d->finished.wait(lock, [this, target] { return d->ended >= target; });
}

} // namespace kit::detail
