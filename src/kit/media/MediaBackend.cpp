#include "kit/media/MediaBackend.h"

#include "kit/media/QtMediaBackend.h"

namespace kit::media {

namespace {

MediaBackend *&installed()
{
    static MediaBackend *backend = nullptr;
    return backend;
}

} // namespace

MediaBackend &MediaBackend::current()
{
    static QtMediaBackend qt;
    MediaBackend *backend = installed();
    return backend ? *backend : qt;
}

void MediaBackend::setCurrent(MediaBackend *backend)
{
    installed() = backend;
}

} // namespace kit::media
