#pragma once

#include "kit/core/Clock.h"

#include <functional>

class QObject;

// How a list that failed to load is asked for again: at most three more times, waiting 1, 2 and
// 4 s, so that a lasting failure ends instead of looping. A load that succeeds, or a fresh start,
// resets the count.
class RetryBackoff {
public:
    static constexpr int kMaxRetries = 3;
    static constexpr double kFirstDelay = 1.0;

    // Schedules again() on context after the next wait; false, and nothing scheduled, once the
    // retries are used up.
    bool schedule(QObject *context, std::function<void()> again);
    // Back to no retries used, and nothing waiting.
    void reset();
    // Drops a retry that waits, keeping the count.
    void cancel() { m_timer.cancel(); }
    bool isWaiting() const { return m_timer.isActive(); }

private:
    int m_attempts = 0;
    kit::TimerHandle m_timer;
};
