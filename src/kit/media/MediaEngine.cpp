#include "kit/media/MediaEngine.h"

#include "kit/media/MediaLog.h"

#include "kit/core/Plugins.h"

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

} // namespace kit::media
