#include "kit/media/MediaBackend.h"

#include "kit/core/Context.h"
#include "kit/media/QtMediaBackend.h"

namespace kit::media {

namespace {

// The current context's backend: Qt's, or one a test installed.
struct Backends {
    QtMediaBackend qt;
    MediaBackend *installed = nullptr;
};

} // namespace

MediaBackend &MediaBackend::current()
{
    Backends &backends = Context::current().service<Backends>();
    return backends.installed ? *backends.installed : backends.qt;
}

void MediaBackend::setCurrent(MediaBackend *backend)
{
    Context::current().service<Backends>().installed = backend;
}

} // namespace kit::media
