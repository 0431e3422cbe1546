#pragma once

#include <QRecursiveMutex>

#include <cstddef>
#include <memory>
#include <vector>

namespace kit {

// The process-wide services of one run: the app builds one context at launch, each test builds its
// own, and every shared object (the clock, the stores, the HTTP client, the user record...) lives in
// the current one instead of in a global. A service is made on first use, from any thread, and is
// destroyed with its context, in the reverse order of making, so a service may use the ones it
// reached while it was made. Contexts nest: a new one is current until it goes, then the one before
// it is current again.
class Context {
public:
    Context();
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    // The innermost living context; there must be one (a call outside any is a fault and fatal).
    static Context &current();
    static bool exists();

    // The context's T, made with T's default constructor on first use (a service with a private one
    // befriends Context).
    template <class T>
    T &service()
    {
        const std::size_t slot = slotOf<T>();
        QMutexLocker lock(&m_mutex);
        if (void *made = find(slot))
            return *static_cast<T *>(made);
        beginMaking(slot);
        T *made = new T;
        keep(slot, made, [](void *object) { delete static_cast<T *>(object); });
        return *made;
    }

    // The context's T if it was made, else nullptr: for code that must not make one (teardown).
    template <class T>
    T *existing()
    {
        const std::size_t slot = slotOf<T>();
        QMutexLocker lock(&m_mutex);
        return static_cast<T *>(find(slot));
    }

    // For a service that went another way (a QObject deleted by an owner it was handed to): the
    // context lets go of it without deleting it, and the next service<T>() makes a new one.
    // Nothing happens when object is not this context's T.
    template <class T>
    void forget(T *object)
    {
        const std::size_t slot = slotOf<T>();
        QMutexLocker lock(&m_mutex);
        release(slot, object);
    }

private:
    using Destroy = void (*)(void *);
    struct Made {
        std::size_t slot;
        void *object;
        Destroy destroy;
    };

    static std::size_t nextSlot();
    template <class T>
    static std::size_t slotOf()
    {
        static const std::size_t slot = nextSlot();
        return slot;
    }

    void *find(std::size_t slot) const;
    void beginMaking(std::size_t slot);
    void keep(std::size_t slot, void *object, Destroy destroy);
    void release(std::size_t slot, void *object);

    QRecursiveMutex m_mutex;
    std::vector<void *> m_bySlot;
    std::vector<std::size_t> m_making;
    std::vector<Made> m_made;
    Context *m_previous = nullptr;
};

} // namespace kit
