#include "kit/media/MediaEngine.h"

#include "kit/media/MediaLog.h"

#include "kit/core/Plugins.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace kit::media {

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

std::atomic<MediaEngine *> &testEngine()
{
    static std::atomic<MediaEngine *> engine = nullptr;
    return engine;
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
