#pragma once

class QUrl;

namespace kit::media {

class Player;
class PlayerItem;

// Makes the players and items: Qt Multimedia's ffmpeg backend unless a test installed another
// (ScriptedMediaBackend). Items and players must come from the same backend.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    virtual PlayerItem *createPlayerItem(const QUrl &url) = 0;
    virtual Player *createPlayer() = 0;

    // The current context's backend.
    static MediaBackend &current();
    // nullptr goes back to the Qt backend. The caller keeps ownership, and takes it out before it
    // goes.
    static void setCurrent(MediaBackend *backend);
};

} // namespace kit::media
