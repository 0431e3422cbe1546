#include "kit/media/MediaEngine.h"

#include "kit/media/MediaLog.h"

#include "kit/core/Context.h"
#include "kit/core/Plugins.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace kit::media {

// Once per process, not per context: a plugin stays loaded, and its engine only makes sessions.
MediaEngine *MediaEngine::load()
{
    static MediaEngine *engine = [] () -> MediaEngine * {
        if (auto create = reinterpret_cast<KavelCreateMediaEngine>(loadPluginEntry(u"kavel-media"_s, "kavel_create_media_engine")))
            return create();
        qCWarning(lcMedia) << "no media engine; media fails to load";
        return nullptr;
    }();
    return engine;
}

namespace {

// The engine a test installed in the current context.
struct InstalledEngine {
    std::atomic<MediaEngine *> engine = nullptr;
};

std::atomic<MediaEngine *> &testEngine()
{
    return Context::current().service<InstalledEngine>().engine;
}

} // namespace

void MediaEngine::setForTesting(MediaEngine *engine)
{
    testEngine() = engine;
}

MediaEngine *MediaEngine::forTesting()
{
    return testEngine();
}

} // namespace kit::media
