/*
 * Pauses the screen's player while a login screen covers it and brings playback back when that
 * login ends, by success or by going back. pausePlaybackForLogin records in m_isPlayingBefore
 * whether it paused anything, and resumePlaybackAfterLogin uses up that flag, so the pause has to
 * run before the login is presented.
 */
#include "video/comments/PlaybackLoginGate.h"

#include "kit/core/Guard.h"
#include "kit/screens/ViewController.h"
#include "shell/LoginGate.h"
#include "video/player/VideoPlayerKit.h"

PlaybackLoginGate::PlaybackLoginGate(kit::ViewController *screen, std::function<VideoPlayerKit *()> player)
    : QObject(screen), m_screen(screen), m_player(std::move(player))
{
}

void PlaybackLoginGate::present(const kit::Storyboard &storyboard, std::function<void()> action)
{
    pausePlaybackForLogin();
    LoginGate::presentLogin(storyboard, m_screen,
                            kit::guard(this,
                                       [this, action = std::move(action)] {
                                           // Playback is resumed before the action runs, so the
                                           // action finds the player already playing again.
                                           resumePlaybackAfterLogin();
                                           action();
                                       }),
                            kit::guard(this, [this] { resumePlaybackAfterLogin(); }));
}

void PlaybackLoginGate::pausePlaybackForLogin()
{
    VideoPlayerKit *player = m_player();
    m_isPlayingBefore = player && player->isPlaying();
    if (m_isPlayingBefore)
        player->playPauseHandler();
}

void PlaybackLoginGate::resumePlaybackAfterLogin()
{
    if (!m_isPlayingBefore)
        return;
    // Cleared so a second call before the next pause does nothing. playPauseHandler toggles, which
    // is why it only runs when the player is not playing.
    m_isPlayingBefore = false;
    VideoPlayerKit *player = m_player();
    if (player && !player->isPlaying())
        player->playPauseHandler();
}
