#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kit {

class Context;

namespace detail {
struct TimerState;
}

// A scheduled callback. Copies share the same timer; cancelling twice is harmless.
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel();
    bool isActive() const;

private:
    friend class Clock;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::TimerState> m_state;
};

// Every delay, timer and animation in the app goes through the clock, so tests can switch it to
// virtual time and advance it instead of sleeping. Use it from the main thread only. A service of
// the current context: its timers end with it.
class Clock {
public:
    static Clock &instance();
    ~Clock();

    QDateTime now() const;
    double monotonic() const;

    TimerHandle after(double seconds, std::function<void()> fn);
    TimerHandle after(QObject *context, double seconds, std::function<void()> fn);
    TimerHandle every(double interval, std::function<void()> fn);
    TimerHandle every(QObject *context, double interval, std::function<void()> fn);

    // Virtual time: timers fire only from advance(), in order of their due time; events posted
    // to the main queue are delivered before and after each callback.
    void setVirtual(bool on);
    bool isVirtual() const;
    void setNow(const QDateTime &wallTime);
    void advance(double seconds);
    int pendingCount() const;

private:
    friend class Context;
    Clock();
    TimerHandle schedule(QObject *context, double delay, double interval, std::function<void()> fn);
    struct Private;
    std::unique_ptr<Private> d;
};

inline TimerHandle after(double seconds, std::function<void()> fn)
{
    return Clock::instance().after(seconds, std::move(fn));
}

inline TimerHandle after(QObject *context, double seconds, std::function<void()> fn)
{
    return Clock::instance().after(context, seconds, std::move(fn));
}

// Runs fn in a later turn of the main loop, never inline; from any thread.
void mainAsync(std::function<void()> fn);
// Same, but dropped if context is destroyed first.
void mainAsync(QObject *context, std::function<void()> fn);
// Runs fn on the shared thread pool. Work that touches model state hops back with mainAsync.
void globalAsync(std::function<void()> fn);

} // namespace kit
