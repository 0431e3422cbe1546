/*
 * Holds the retry count and at most one pending timer: schedule() doubles each wait and replaces
 * any earlier timer, and reset() clears both.
 */
#include "video/api/RetryBackoff.h"

bool RetryBackoff::schedule(QObject *context, std::function<void()> again)
{
    if (m_attempts >= kMaxRetries)
        return false;
    const double delay = kFirstDelay * double(1 << m_attempts);
    ++m_attempts;
    m_timer.cancel();
    m_timer = kit::after(context, delay, std::move(again));
    return true;
}

void RetryBackoff::reset()
{
    m_attempts = 0;
    m_timer.cancel();
}
