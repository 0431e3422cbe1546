#pragma once

#include <QString>

#include <functional>

class QThread;

namespace kit::media {

// The threads media work runs on, each with an event loop. Opening media over the network blocks
// inside the engine, for good when the server stalls, so no one ever waits for these threads: a
// thread ends when its own work quits its event loop, and it is deleted on the UI thread after it
// has ended.
//
// When the application object goes, every thread still running is asked to end (its onShutdown,
// called on the UI thread, else quit()) and given a moment; one still inside a blocking call is left
// to end with the process. A thread is never destroyed while it runs.
class MediaThreads {
public:
    static constexpr double kShutdownGrace = 1.0; // seconds, for all the threads together

    // A new running thread. first (optional) runs on it before its event loop starts.
    static QThread *start(const QString &name, std::function<void()> first = {}, std::function<void()> onShutdown = {});
    // The threads started and not yet ended.
    static int runningCount();
    // What the application's end does; safe to call more than once.
    static void shutDown();
};

} // namespace kit::media
