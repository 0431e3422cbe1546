#pragma once

#include "kit/core/Clock.h"

#include <QObject>

#include <functional>

namespace kit::detail {

// The one running transition of a container (a push, a present, a tab switch). Its end runs after
// the transition duration on kit::Clock when animated, in the next turn of the main loop when not;
// the completion runs right after the end. Starting another transition, or finishNow(), ends the
// running one at once; its completion then runs in a later turn, never inside the caller.
class Transition {
public:
    explicit Transition(QObject *owner) : m_owner(owner) {}
    Transition(const Transition &) = delete;
    Transition &operator=(const Transition &) = delete;

    void start(bool animated, double duration, std::function<void()> end, std::function<void()> completion = {});
    void finishNow();
    bool isRunning() const { return bool(m_end); }

private:
    void run(bool completionLater);

    QObject *m_owner;
    std::function<void()> m_end;
    std::function<void()> m_completion;
    TimerHandle m_timer;
    quint64 m_serial = 0;
};

} // namespace kit::detail
