#pragma once

#include "kit/core/Context.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

// Runs the event loop until done() holds, looking after every event rather than at a polling
// interval, so the wait ends the moment it can; false after timeoutMs.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    struct Watcher : QObject {
        std::function<bool()> done;
        QEventLoop *loop = nullptr;
        bool eventFilter(QObject *, QEvent *) override
        {
            if (loop->isRunning() && done())
                loop->quit();
            return false;
        }
    } watcher;
    watcher.done = done;
    watcher.loop = &loop;
    QCoreApplication::instance()->installEventFilter(&watcher);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&watcher);
    return done();
}

// The process's peak resident memory (VmHWM) in KiB; -1 where /proc cannot tell.
inline qint64 peakMemoryKiB()
{
    QFile status(QString::fromLatin1("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct PeakRecord {
    QByteArray label;
    qint64 kib = -1;
};

// Per function and data row, the highest peak; "" holds the peak seen before the last reset.
inline QList<PeakRecord> &peakRecords()
{
    static QList<PeakRecord> records{{QByteArray(), -1}};
    return records;
}

inline QByteArray currentLabel()
{
    QByteArray label = QTest::currentTestFunction();
    if (const char *tag = QTest::currentDataTag())
        label += QByteArray(":") + tag;
    return label;
}

// Call from init(): QBENCHMARK runs a function several times, so only its first run starts a new
// peak (VmHWM), from the resident size after freed memory went back to the system.
inline void resetPeakMemory()
{
    const QByteArray label = currentLabel();
    auto &records = peakRecords();
    if (records.size() > 1 && records.last().label == label)
        return;
    records.first().kib = std::max(records.first().kib, peakMemoryKiB());
    records.append({label, -1});
    malloc_trim(0);
    QFile clearRefs(QString::fromLatin1("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Call from init(): whatever an earlier function left queued (posted events, deferred deletes) is
// handled first, so that no function pays for another and the order of functions does not matter.
inline void drainEvents()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Call from cleanup().
inline void recordPeakMemory()
{
    auto &records = peakRecords();
    if (records.size() > 1 && records.last().label == currentLabel())
        records.last().kib = std::max(records.last().kib, peakMemoryKiB());
}

inline void printPeakMemory()
{
    const auto &records = peakRecords();
    qint64 whole = peakMemoryKiB();
    for (const PeakRecord &record : records)
        whole = std::max(whole, record.kib);
    std::printf("PEAK MEMORY (VmHWM, KiB; per function from the resident size at its start)\n");
    for (qsizetype i = 1; i < records.size(); ++i)
        std::printf("  %-60s %8lld\n", records[i].label.constData(), static_cast<long long>(records[i].kib));
    std::printf("  %-60s %8lld\n", "whole run", static_cast<long long>(whole));
}

// Runs one QtTest benchmark class headless, against a throw-away data directory, then prints the
// peak memory, which QBENCHMARK does not report.
template <class Benchmark>
int runBenchmark(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's other media backend fails on these machines; it is chosen before the application exists.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Set before the application object: it starts reading the system's fonts on a worker, and
    // fontconfig reads the environment while it does.
    QTemporaryDir home;
    qputenv("KAVEL_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    int result = 0;
    {
        kit::Context context;
        Benchmark benchmark;
        result = QTest::qExec(&benchmark, argc, argv);
    }
    printPeakMemory();
    return result;
}

} // namespace bench

#define KAVEL_BENCH_MAIN(Class)                                                                    \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return ::bench::runBenchmark<Class>(argc, argv);                                           \
    }
