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
        exec();
    }

private:
    std::function<void()> m_first;
};

struct Entry {
    quint64 id = 0;
    QThread *thread = nullptr;
    std::function<void()> onShutdown;
};

struct Registry {
    QMutex mutex;
    QList<Entry> entries;
    quint64 nextId = 1;
};

// Never destroyed: threads left running at the end may still look for it.
Registry &registry()
{
    static auto *registry = new Registry;
    return *registry;
}

// On the UI thread, once the thread has ended; nothing when the shutdown took it already.
void reap(quint64 id)
{
    Registry &r = registry();
    QThread *thread = nullptr;
    {
        QMutexLocker lock(&r.mutex);
        const auto it = std::find_if(r.entries.begin(), r.entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == r.entries.end())
            return;
        thread = it->thread;
        r.entries.erase(it);
    }
    thread->wait();
    delete thread;
}

} // namespace

QThread *MediaThreads::start(const QString &name, std::function<void()> first, std::function<void()> onShutdown)
{
    static std::once_flag installed;
    std::call_once(installed, [] { qAddPostRoutine(&MediaThreads::shutDown); });

    auto *thread = new Thread(std::move(first));
    thread->setObjectName(name);
    quint64 id = 0;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        id = r.nextId++;
        r.entries.append({id, thread, std::move(onShutdown)});
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(thread, &QThread::finished, app, [id] { reap(id); }, Qt::QueuedConnection);
    thread->start();
    return thread;
}

int MediaThreads::runningCount()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return int(std::count_if(r.entries.cbegin(), r.entries.cend(), [](const Entry &e) { return !e.thread->isFinished(); }));
}

void MediaThreads::shutDown()
{
    Registry &r = registry();
    QList<Entry> entries;
    {
        QMutexLocker lock(&r.mutex);
        entries.swap(r.entries);
    }
    for (const Entry &entry : entries) {
        if (entry.onShutdown)
            entry.onShutdown();
        else
            entry.thread->quit();
    }
    const QDeadlineTimer deadline(qint64(kShutdownGrace * 1000));
    int left = 0;
    for (const Entry &entry : entries) {
        if (entry.thread->wait(deadline))
            delete entry.thread;
        else
            ++left;
    }
    // Deleting a running thread aborts the process; it ends with the process instead.
    if (left)
        qCInfo(lcMedia) << left << "media thread(s) still in a blocking call are left to end with the process";
}

} // namespace kit::media
