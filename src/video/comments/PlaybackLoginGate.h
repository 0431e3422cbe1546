#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace kit {
class Storyboard;
class ViewController;
}

class VideoPlayerKit;

// The login gate of a screen that plays a video (the play and live screens): the login screen
// comes over the screen with playback paused, and playback goes on after it whether the user
// signed in or went back. The login screen covering the screen may stop playback altogether and a
// new player may be starting by then: the player there is then plays, if it does not already.
class PlaybackLoginGate : public QObject {
    Q_OBJECT
public:
    // player answers the screen's player kit of the moment, or null.
    PlaybackLoginGate(kit::ViewController *screen, std::function<VideoPlayerKit *()> player);

    // Presents the storyboard's login over the screen; action runs after a successful login,
    // once playback went on.
    void present(const kit::Storyboard &storyboard, std::function<void()> action);

    // Notes whether the player plays and pauses it.
    void pausePlaybackForLogin();
    // Plays the player there is now when it played before the gate and does not play now.
    void resumePlaybackAfterLogin();
    // The player played when the gate opened, and the gate has not closed since.
    bool isPlayingBefore() const { return m_isPlayingBefore; }

private:
    QPointer<kit::ViewController> m_screen;
    std::function<VideoPlayerKit *()> m_player;
    bool m_isPlayingBefore = false;
};
