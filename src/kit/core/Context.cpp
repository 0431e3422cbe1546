/*
 * Keeps a process-wide pointer to the innermost context, each context remembering the one it
 * replaced, and gives every service type one slot number shared by all contexts. A context records
 * services in the order it makes them, so its destructor deletes the newest first, and it can let
 * go of one without deleting it.
 */
#include "kit/core/Context.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace kit {

namespace {
std::atomic<Context *> g_current{nullptr};
std::atomic<std::size_t> g_slots{0};
} // namespace

// The new context becomes current at once, and the one it displaced comes back when it ends.
Context::Context() : m_previous(g_current.exchange(this)) {}

Context::~Context()
{
    // A service's destructor may still reach others (a store flushing through the writer), so this
    // context stays current, and what it makes meanwhile goes too, until nothing is left.
    QMutexLocker lock(&m_mutex);
    while (!m_made.empty()) {
        const Made last = m_made.back();
        m_made.pop_back();
        // Cleared before destroy runs, so a destructor that asks for this same service gets a
        // fresh one, which this loop then destroys too.
        m_bySlot[last.slot] = nullptr;
        lock.unlock();
        last.destroy(last.object);
        lock.relock();
    }
    lock.unlock();
    Context *self = this;
    // This succeeds only while this context is still the innermost one.
    if (!g_current.compare_exchange_strong(self, m_previous))
        qFatal("kit::Context: contexts must end in the reverse order of their start");
}

Context &Context::current()
{
    Context *context = g_current.load();
    if (!context)
        qFatal("kit::Context: a shared service was asked for outside any context");
    return *context;
}

bool Context::exists()
{
    return g_current.load() != nullptr;
}

std::size_t Context::nextSlot()
{
    return g_slots.fetch_add(1);
}

void *Context::find(std::size_t slot) const
{
    return slot < m_bySlot.size() ? m_bySlot[slot] : nullptr;
}

void Context::beginMaking(std::size_t slot)
{
    // The recursive mutex lets the making thread reenter service(), so a slot already in this list
    // means a constructor asked for its own type.
    if (std::find(m_making.begin(), m_making.end(), slot) != m_making.end())
        qFatal("kit::Context: a service asked for itself while it was being made");
    m_making.push_back(slot);
}

void Context::keep(std::size_t slot, void *object, Destroy destroy)
{
    m_making.erase(std::remove(m_making.begin(), m_making.end(), slot), m_making.end());
    if (slot >= m_bySlot.size())
        m_bySlot.resize(slot + 1, nullptr);
    m_bySlot[slot] = object;
    m_made.push_back({slot, object, destroy});
}

void Context::release(std::size_t slot, void *object)
{
    if (!object || find(slot) != object)
        return;
    m_bySlot[slot] = nullptr;
    m_made.erase(std::remove_if(m_made.begin(), m_made.end(), [&](const Made &made) { return made.object == object; }),
                 m_made.end());
}

} // namespace kit
