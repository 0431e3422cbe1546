#include "support/TestSupport.h"

#include "kit/core/Clock.h"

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
    qputenv("KAVEL_HOME", m_previous);
}

} // namespace test
