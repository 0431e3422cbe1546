#pragma once

#include <QObject>
#include <QPointer>

#include <type_traits>
#include <utility>

namespace kit {

// The one way to bind a callback to an owner that may be gone by the time it runs: a handler kept
// by another object (a login gate, a popup, a gesture), a hop through a worker back to the main
// queue, the completion of an animation of another view. Once owner is gone the wrapped callback
// does nothing and answers a default value (false, an empty text). Make it and call it on the
// owner's thread. What takes its owner first needs no guard: requests (SiteClient and the wrappers
// over it), timers (kit::after), main-queue hops (kit::mainAsync) and animations of the owner.
template <class F>
auto guard(QObject *owner, F fn)
{
    return [owner = QPointer<QObject>(owner), fn = std::move(fn)](auto &&...args) {
        using Result = decltype(fn(std::forward<decltype(args)>(args)...));
        if (!owner) {
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result{};
        }
        return fn(std::forward<decltype(args)>(args)...);
    };
}

} // namespace kit
