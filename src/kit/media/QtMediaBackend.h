#pragma once

#include "kit/media/MediaBackend.h"

namespace kit::media {

// Players on Qt Multimedia with its ffmpeg backend (QT_MEDIA_BACKEND=ffmpeg must be set before the
// application object exists). Frames are taken from a video sink and painted by PlayerLayerView.
// Sound goes to the default audio device; a machine without one plays without sound (an audio
// output is made only when the machine lists an audio device).
//
// Each item plays on a media session of its own, on a thread of its own (ThreadedMediaSession):
// nothing here waits for the network. An item whose media has not opened within kOpenTimeout fails,
// as a failed load would.
//
// What the ffmpeg backend of Qt 6.4 reports, and what the items make of it:
// - loaded, buffered or stalled media makes the item ready: a duration above 0 is the duration,
//   none (a live stream) is indefinite;
// - loaded and buffered media are likely to keep up (the backend tells of no buffering ahead of
//   playback), and so is every finished seek; stalled media runs the buffer empty and stops the
//   player;
// - the backend reports no buffered ranges, so the loaded range reaches as far as playback has
//   gone, and over the whole item once it played to its end.
class QtMediaBackend : public MediaBackend {
public:
    // Seconds on kit::Clock, as long as the app's requests wait for an answer.
    static constexpr double kOpenTimeout = 12.0;

    PlayerItem *createPlayerItem(const QUrl &url) override;
    Player *createPlayer() override;
};

} // namespace kit::media
