#include "kit/media/MediaEngineLoader.h"

#include "kit/media/MediaEngine.h"
#include "kit/media/MediaThreads.h"

#include <QMutex>
#include <QWaitCondition>

using namespace Qt::StringLiterals;

namespace kit::media {

namespace {

struct State {
    QMutex mutex;
    QWaitCondition loaded;
    bool started = false;
    bool done = false;
    MediaEngine *engine = nullptr;
};

// Never destroyed: a media thread left in a blocking call at the end may still look for it.
State &state()
{
    static auto *state = new State;
    return *state;
}

void finishLoad(MediaEngine *engine)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.engine = engine;
    s.done = true;
    s.loaded.wakeAll();
}

void startLocked(State &s)
{
    if (s.started)
        return;
    s.started = true;
    // The thread stays: the media framework keeps objects on the thread that first used it.
    MediaThreads::start(u"kavel media engine"_s, [] { finishLoad(MediaEngine::load()); });
}

} // namespace

void MediaEngineLoader::loadInBackground()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    startLocked(s);
}

MediaEngine *MediaEngineLoader::engine()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    startLocked(s);
    while (!s.done)
        s.loaded.wait(&s.mutex);
    return s.engine;
}

bool MediaEngineLoader::isLoaded()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.done;
}

} // namespace kit::media
