#include "kit/core/Clock.h"

#include "kit/core/Context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <map>
#include <vector>

namespace kit {

namespace detail {
struct TimerState {
    std::function<void()> fn;
    QPointer<QObject> context;
    bool hasContext = false;
    double interval = 0; // > 0: periodic
    bool active = true;
    QTimer *timer = nullptr; // real mode only
    double due = 0;          // virtual mode only
    quint64 seq = 0;

    bool contextAlive() const { return !hasContext || context; }
};
} // namespace detail

using detail::TimerState;

void TimerHandle::cancel()
{
    if (!m_state || !m_state->active)
        return;
    m_state->active = false;
    m_state->fn = nullptr;
    if (m_state->timer) {
        m_state->timer->stop();
        m_state->timer->deleteLater();
        m_state->timer = nullptr;
    }
}

bool TimerHandle::isActive() const
{
    return m_state && m_state->active && m_state->contextAlive();
}

struct Clock::Private {
    bool isVirtual = false;
    QElapsedTimer elapsed;
    double virtualNow = 0; // seconds since virtual mode began
    QDateTime virtualWallBase;
    quint64 nextSeq = 0;
    // Ordered by (due, seq): equal due times fire in scheduling order.
    std::map<std::pair<double, quint64>, std::shared_ptr<TimerState>> queue;
    // The real timers that may still fire, ended with the clock.
    std::vector<std::weak_ptr<TimerState>> real;
};

Clock::Clock() : d(std::make_unique<Private>())
{
    d->elapsed.start();
}

// Nothing scheduled on a clock runs once it is gone with its context.
Clock::~Clock()
{
    for (const auto &weak : d->real)
        if (const auto state = weak.lock())
            TimerHandle(state).cancel();
    for (const auto &entry : d->queue)
        TimerHandle(entry.second).cancel();
}

Clock &Clock::instance()
{
    return Context::current().service<Clock>();
}

QDateTime Clock::now() const
{
    if (!d->isVirtual)
        return QDateTime::currentDateTime();
    return d->virtualWallBase.addMSecs(qint64(std::llround(d->virtualNow * 1000)));
}

double Clock::monotonic() const
{
    return d->isVirtual ? d->virtualNow : d->elapsed.nsecsElapsed() / 1e9;
}

TimerHandle Clock::after(double seconds, std::function<void()> fn)
{
    return schedule(nullptr, seconds, 0, std::move(fn));
}

TimerHandle Clock::after(QObject *context, double seconds, std::function<void()> fn)
{
    return schedule(context, seconds, 0, std::move(fn));
}

TimerHandle Clock::every(double interval, std::function<void()> fn)
{
    return schedule(nullptr, interval, interval, std::move(fn));
}

TimerHandle Clock::every(QObject *context, double interval, std::function<void()> fn)
{
    return schedule(context, interval, interval, std::move(fn));
}

TimerHandle Clock::schedule(QObject *context, double delay, double interval, std::function<void()> fn)
{
    auto state = std::make_shared<TimerState>();
    state->fn = std::move(fn);
    state->context = context;
    state->hasContext = context != nullptr;
    state->interval = interval > 0 ? interval : 0;
    state->seq = d->nextSeq++;
    delay = std::max(0.0, delay);

    if (d->isVirtual) {
        state->due = d->virtualNow + delay;
        d->queue.emplace(std::make_pair(state->due, state->seq), state);
        return TimerHandle(state);
    }

    std::erase_if(d->real, [](const std::weak_ptr<TimerState> &weak) { return weak.expired(); });
    d->real.push_back(state);
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(state->interval == 0);
    state->timer = timer;
    // The timer keeps its state alive until it fires or is cancelled, whether or not a handle is kept.
    QObject::connect(timer, &QTimer::timeout, timer, [s = state, timer]() {
        if (!s->active) {
            timer->deleteLater();
            return;
        }
        if (!s->contextAlive()) {
            TimerHandle(s).cancel();
            return;
        }
        auto fn = s->fn; // the callback may cancel its own handle
        if (s->interval == 0) {
            // Fired once: the callback goes with this call, not with the last handle that watches it.
            s->active = false;
            s->fn = nullptr;
            s->timer = nullptr;
            timer->deleteLater();
        }
        if (fn)
            fn();
    });
    timer->start(int(std::llround((state->interval > 0 ? state->interval : delay) * 1000)));
    return TimerHandle(state);
}

void Clock::setVirtual(bool on)
{
    // What was due on the old time never runs: cancelled, so that its callback (and what it holds,
    // often the handle itself) goes now rather than with the last handle.
    for (const auto &entry : d->queue)
        TimerHandle(entry.second).cancel();
    d->queue.clear();
    d->isVirtual = on;
    d->virtualNow = 0;
    d->virtualWallBase = QDateTime::currentDateTime();
}

bool Clock::isVirtual() const
{
    return d->isVirtual;
}

void Clock::setNow(const QDateTime &wallTime)
{
    d->virtualWallBase = wallTime.addMSecs(-qint64(std::llround(d->virtualNow * 1000)));
}

int Clock::pendingCount() const
{
    int n = 0;
    for (const auto &entry : d->queue)
        n += entry.second->active && entry.second->contextAlive();
    return n;
}

void Clock::advance(double seconds)
{
    Q_ASSERT(d->isVirtual);
    const double target = d->virtualNow + std::max(0.0, seconds);
    QCoreApplication::processEvents();
    while (!d->queue.empty()) {
        auto it = d->queue.begin();
        if (it->first.first > target + 1e-9)
            break;
        auto state = it->second;
        d->queue.erase(it);
        if (!state->active)
            continue;
        d->virtualNow = std::max(d->virtualNow, state->due);
        if (!state->contextAlive()) {
            TimerHandle(state).cancel();
            continue;
        }
        auto fn = state->fn;
        if (state->interval > 0) {
            state->due += state->interval;
            state->seq = d->nextSeq++;
            d->queue.emplace(std::make_pair(state->due, state->seq), state);
        } else {
            state->active = false;
            state->fn = nullptr;
        }
        if (fn)
            fn();
        QCoreApplication::processEvents();
    }
    d->virtualNow = target;
    QCoreApplication::processEvents();
}

void mainAsync(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void mainAsync(QObject *context, std::function<void()> fn)
{
    QPointer<QObject> ctx(context);
    mainAsync([ctx, fn = std::move(fn)]() {
        if (ctx)
            fn();
    });
}

void globalAsync(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}

} // namespace kit
