#pragma once

namespace kit::media {

class MediaEngine;

// Loads the media engine plugin (Qt Multimedia and FFmpeg, some 120 libraries), which then warms
// itself up with a tiny clip, on a thread of its own; the thread stays for what the media framework
// keeps on the thread that started it. The app starts the load once its first content is on the
// screen (ThreadedMediaSession::prepareAhead), so neither the start nor the first video waits for
// those libraries.
class MediaEngineLoader {
public:
    // Starts the load and returns at once; later calls do nothing.
    static void loadInBackground();
    // The engine, loading it first if needed: blocks the caller meanwhile, so it is for the media
    // threads, never the UI thread. nullptr when the plugin cannot be loaded.
    static MediaEngine *engine();
    // Whether the load has ended (with an engine or without one).
    static bool isLoaded();
};

} // namespace kit::media
