#include "kit/media/NowPlayingInfoCenter.h"

namespace kit::media {

NowPlayingInfoCenter &NowPlayingInfoCenter::defaultCenter()
{
    static NowPlayingInfoCenter center;
    return center;
}

} // namespace kit::media
