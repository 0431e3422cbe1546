/*
 * Holds at most one pending end callback and its completion. A serial number makes scheduled fires
 * from a finished or replaced start do nothing. run clears the state before calling end, so the
 * end may start a new transition.
 */
#include "kit/screens/Transition.h"

namespace kit::detail {

void Transition::start(bool animated, double duration, std::function<void()> end, std::function<void()> completion)
{
    finishNow();
    // An empty end is replaced by a no-op, so isRunning is true until run executes.
    m_end = end ? std::move(end) : [] {};
    m_completion = std::move(completion);
    // run increments the serial again, so a scheduled fire captured with the older value finds a
    // mismatch and returns.
    const quint64 serial = ++m_serial;
    auto fire = [this, serial] {
        if (serial == m_serial && m_end)
            run(false);
    };
    if (animated)
        m_timer = Clock::instance().after(m_owner, duration, fire);
    else
        mainAsync(m_owner, fire);
}

void Transition::finishNow()
{
    if (m_end)
        run(true);
}

void Transition::run(bool completionLater)
{
    // The increment comes first, so a fire of this transition that is already queued is ignored.
    ++m_serial;
    m_timer.cancel();
    auto end = std::move(m_end);
    auto completion = std::move(m_completion);
    m_end = nullptr;
    m_completion = nullptr;
    // The end may start the next transition.
    end();
    if (!completion)
        return;
    if (completionLater)
        mainAsync(std::move(completion));
    else
        completion();
}

} // namespace kit::detail
