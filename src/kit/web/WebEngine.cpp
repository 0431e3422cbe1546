#include "kit/web/WebEngine.h"

#include "kit/web/WebLog.h"

#include "kit/core/Plugins.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {

struct Loaded {
    bool tried = false;
    WebEngine *engine = nullptr;
};

// The engine can start once in a process and its plugin stays loaded: this is the process's, not a
// context's. What differs between contexts (the cookies) is WebContext's.
Loaded &loaded()
{
    static Loaded state;
    return state;
}

} // namespace

bool WebEngine::isLoaded()
{
    return loaded().tried;
}

WebEngine *WebEngine::load(const QList<QByteArray> &appSchemes)
{
    Loaded &state = loaded();
    if (state.tried)
        return state.engine;
    state.tried = true;
    if (auto create = reinterpret_cast<KavelCreateWebEngine>(loadPluginEntry(u"kavel-webengine"_s, "kavel_create_web_engine")))
        state.engine = create(appSchemes);
    else
        qCWarning(lcWeb) << "no web engine; web pages stay blank";
    return state.engine;
}

} // namespace kit
