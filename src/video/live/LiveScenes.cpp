#include "video/live/LiveScenes.h"

void registerLiveScenes()
{
}
