#pragma once

#include "kit/core/Clock.h"
#include "kit/view/Easing.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kit {

// A value animation on kit::Clock: step(progress) runs about sixty times a second with the eased
// progress from 0 to 1 (the same curves as view animations), ending with exactly 1, then done runs. Under virtual time it advances only
// with the clock, so tests see every frame they step through. Nothing runs once owner is gone.
class Tween {
public:
    Tween() = default;
    static Tween run(QObject *owner, double duration, AnimationCurve curve, std::function<void(double)> step,
                     std::function<void()> done = {});

    // Stops where it is; done does not run. Safe to repeat.
    void cancel();
    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kit
