#pragma once

#include <QString>

#include <functional>

class QObject;
class QThread;

namespace kit::media {

// The threads media work runs on, each with an event loop and an object living on it to post work
// to. Opening media over the network blocks inside the engine, for good when the server stalls, so
// no one ever waits for these threads: a thread ends when its own work quits its loop (or finish()
// asks it to), and it is deleted on the UI thread after it has ended.
//
// When the application object goes, the shutdown hooks run, every thread still running is asked
// to end once what was posted to it has run, and all are given a moment together; one still inside
// a blocking call (an open waiting on a stalled server) is left to end with the process. A thread
// is never destroyed while it runs.
class MediaThreads {
public:
    static constexpr double kShutdownGrace = 1.0; // seconds, for all the threads together

    struct Thread {
        QThread *thread = nullptr;
        QObject *host = nullptr; // lives on the thread as long as the thread object exists
        bool operator==(const Thread &) const = default;
    };

    // A new running thread. first (optional) runs on it before its event loop starts.
    static Thread start(const QString &name, std::function<void()> first = {});
    // Runs fn on the thread after what was posted before. Any thread.
    static void post(const Thread &thread, std::function<void()> fn);
    // Ends the thread once what was posted before has run. Any thread.
    static void finish(const Thread &thread);
    // Runs on the UI thread as the application ends, before the threads are asked to end.
    static void addShutdownHook(std::function<void()> hook);
    // The threads started and not yet ended.
    static int runningCount();
    // What the application's end does; safe to call more than once.
    static void shutDown();
};

} // namespace kit::media
