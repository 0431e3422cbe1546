/*
 * Hands out the single now-playing record held as a service of the current context.
 */
#include "kit/media/NowPlayingInfoCenter.h"

#include "kit/core/Context.h"

namespace kit::media {

NowPlayingInfoCenter &NowPlayingInfoCenter::defaultCenter()
{
    return Context::current().service<NowPlayingInfoCenter>();
}

} // namespace kit::media
