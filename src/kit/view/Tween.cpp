/*
 * Drives step about sixty times a second with eased progress, ending with exactly 1 and then done.
 * run makes a shared State; the timer's closure holds a copy, and the tick reads it through a weak
 * pointer. cancel() or the last tick clears running and stops the timer, and any later tick
 * returns at once.
 */
#include "kit/view/Tween.h"

#include <QPointer>


namespace kit {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

struct Tween::State {
    TimerHandle timer;
    bool running = true;
};

Tween Tween::run(QObject *owner, double duration, AnimationCurve curve, std::function<void(double)> step,
                 std::function<void()> done)
{
    Tween tween;
    tween.m_state = std::make_shared<State>();
    // A zero or negative duration finishes at once: step(1) and done run before run returns, with
    // no timer.
    if (duration <= 0) {
        tween.m_state->running = false;
        if (step)
            step(1.0);
        if (done)
            done();
        return tween;
    }
    Clock &clock = Clock::instance();
    const double start = clock.monotonic();
    std::weak_ptr<State> weak = tween.m_state;
    auto tick = [weak, start, duration, curve, step, done]() {
        auto state = weak.lock();
        if (!state || !state->running)
            return;
        const double t = (Clock::instance().monotonic() - start) / duration;
        // Progress within 1e-9 of the end counts as the end, so the last step gets exactly 1.
        const bool last = t >= 1.0 - 1e-9;
        if (last) {
            state->running = false;
            state->timer.cancel();
        }
        if (step)
            step(last ? 1.0 : ease(curve, t));
        if (last && done)
            done();
    };
    // The timer holds the state alive until it stops; the handle only watches it.
    auto keep = tween.m_state;
    tween.m_state->timer = owner ? clock.every(owner, kFrame, [tick, keep] { tick(); })
                                 : clock.every(kFrame, [tick, keep] { tick(); });
    return tween;
}

void Tween::cancel()
{
    if (!m_state)
        return;
    m_state->running = false;
    m_state->timer.cancel();
}

bool Tween::isRunning() const
{
    return m_state && m_state->running && m_state->timer.isActive();
}

} // namespace kit
