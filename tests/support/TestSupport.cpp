/*
 * Implements the scoped test helpers. VirtualTime switches the shared clock to virtual time for
 * its lifetime, and TempHome points KAVEL_HOME at a temporary folder and puts back the previous
 * value. FreshStart's restart() swaps its context for a new one over the same home.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/Paths.h"

namespace test {

VirtualTime::VirtualTime()
{
    kit::Clock::instance().setVirtual(true);
}

VirtualTime::~VirtualTime()
{
    kit::Clock::instance().setVirtual(false);
}

void VirtualTime::advance(double seconds)
{
    kit::Clock::instance().advance(seconds);
}

TempHome::TempHome() : m_previous(qgetenv("KAVEL_HOME"))
{
    qputenv("KAVEL_HOME", m_dir.path().toUtf8());
}

TempHome::~TempHome()
{
    // The check runs before m_dir is destroyed; the folder is deleted after this body returns, so
    // a context still writing there would lose its files.
    if (kit::Context::exists()) {
        const kit::DataDirectory *used = kit::Context::current().existing<kit::DataDirectory>();
        if (used && used->path == m_dir.path())
            qFatal("test::TempHome: a context that keeps its files here outlives the folder; "
                   "make the home before the context");
    }
    qputenv("KAVEL_HOME", m_previous);
}

void FreshStart::restart()
{
    // Reads the clock before the old context ends and reapplies it afterwards, so a test on
    // virtual time keeps the same virtual now across the restart.
    const bool onVirtualTime = kit::Clock::instance().isVirtual();
    const QDateTime now = kit::Clock::instance().now();
    // Resets before emplacing, so the old context finishes writing its stores before the new one
    // reads the same directory.
    m_context.reset();
    m_context.emplace();
    if (onVirtualTime) {
        kit::Clock::instance().setVirtual(true);
        kit::Clock::instance().setNow(now);
    }
}

} // namespace test
