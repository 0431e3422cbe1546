/*
 * Implements the scripted item, player and backend that a test drives step by step. The player
 * keeps a held position (m_position) and, while running and its item is ReadyToPlay, adds the time
 * passed on kit::Clock since m_since, capped at the item's numeric duration. holdPosition folds
 * that elapsed time into m_position before any change of running state, status or position, so
 * time is neither lost nor counted twice. armEnd sets a timer for the time left that calls
 * playToEnd, and stopRunning cancels it. The item reaches into its player as a friend, so that its
 * status changes stop or restart that clock.
 */
#include "kit/media/ScriptedMedia.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kit::media {

void ScriptedPlayerItem::becomeReady(const MediaTime &duration, const QSizeF &naturalSize)
{
    // Holding before setStatus makes the clock start at readiness, since position() adds no time
    // while the item is not ReadyToPlay.
    auto *p = qobject_cast<ScriptedPlayer *>(player());
    if (p)
        p->holdPosition();
    setDuration(duration);
    setNaturalSize(naturalSize);
    setStatus(Status::ReadyToPlay);
    // A player told to play before readiness is running but has no end timer yet, since armEnd
    // returns early on an item that is not ready.
    if (p && p->m_running)
        p->armEnd();
}

void ScriptedPlayerItem::fail(const QString &error)
{
    if (auto *p = qobject_cast<ScriptedPlayer *>(player()))
        p->stopRunning();
    setStatus(Status::Failed, error);
}

void ScriptedPlayerItem::runDry()
{
    // Only a playing player is stopped and set to rate 0; the buffer flags are set either way.
    if (auto *p = qobject_cast<ScriptedPlayer *>(player()); p && p->rate() != 0) {
        p->stopRunning();
        p->setRate(0);
    }
    setPlaybackLikelyToKeepUp(false);
    setPlaybackBufferEmpty(true);
}

QSizeF ScriptedPlayerItem::firstVideoTrackNaturalSize() const
{
    if (m_sizeUnreadable)
        throw MediaError("the video track cannot be read");
    return PlayerItem::firstVideoTrackNaturalSize();
}

void ScriptedPlayerItem::attachToPlayer(Player *player)
{
    PlayerItem::attachToPlayer(player);
    m_loading = checkURLBeforeLoading();
}

MediaTime ScriptedPlayer::currentTime() const
{
    // Timescale 1000000, so the seconds from position() are kept to the microsecond.
    return MediaTime::withSeconds(position(), 1000000);
}

double ScriptedPlayer::position() const
{
    double position = m_position;
    const PlayerItem *item = currentItem();
    // Time runs only while the item can play.
    if (m_running && item && item->status() == PlayerItem::Status::ReadyToPlay)
        position += Clock::instance().monotonic() - m_since;
    // Example: held at 8 s, running for 5 s, duration 10 s: 13 is capped to 10. A non-numeric
    // duration (indefinite) has no cap.
    if (item && item->duration().isNumeric())
        position = std::min(position, item->duration().seconds());
    return position;
}

void ScriptedPlayer::holdPosition()
{
    m_position = position();
    m_since = Clock::instance().monotonic();
}

void ScriptedPlayer::stopRunning()
{
    holdPosition();
    m_running = false;
    m_end.cancel();
}

void ScriptedPlayer::armEnd()
{
    // Cancelled first, so a timer set before a seek or restart never fires at the old end.
    m_end.cancel();
    const PlayerItem *item = currentItem();
    if (!m_running || !item || item->status() != PlayerItem::Status::ReadyToPlay || !item->duration().isNumeric())
        return;
    const double left = item->duration().seconds() - position();
    // A non-finite duration sets no timer; max(0) makes the timer fire at once when nothing is
    // left.
    if (std::isfinite(left))
        m_end = Clock::instance().after(this, std::max(0.0, left), [this] { playToEnd(); });
}

void ScriptedPlayer::playToEnd()
{
    PlayerItem *item = currentItem();
    if (!item)
        return;
    stopRunning();
    if (item->duration().isNumeric())
        m_position = item->duration().seconds();
    setRate(0);
    if (auto *scripted = qobject_cast<ScriptedPlayerItem *>(item))
        scripted->postDidPlayToEndTime();
}

void ScriptedPlayer::setVideoFrame(const QImage &frame)
{
    m_frame = frame;
    Q_EMIT videoFrameChanged();
}

void ScriptedPlayer::startPlayback()
{
    m_calls << u"play"_s;
    // A repeated play is still recorded but neither re-holds the position nor re-arms the end.
    if (m_running)
        return;
    holdPosition();
    m_running = true;
    armEnd();
}

void ScriptedPlayer::pausePlayback()
{
    m_calls << u"pause"_s;
    stopRunning();
}

void ScriptedPlayer::seekPlayback(double seconds)
{
    m_calls << u"seek %1"_s.arg(seconds, 0, 'f', 3);
    m_seeks << seconds;
    m_position = seconds;
    m_since = Clock::instance().monotonic();
    // Reading position() again applies the duration cap: a seek to 15 s on a 10 s item holds 10.
    m_position = position();
    armEnd();
}

void ScriptedPlayer::didReplaceItem(PlayerItem *old)
{
    Q_UNUSED(old)
    stopRunning();
    // A new item starts stopped at 0.
    m_position = 0;
}

ScriptedMediaBackend::ScriptedMediaBackend()
{
    MediaBackend::setCurrent(this);
}

ScriptedMediaBackend::~ScriptedMediaBackend()
{
    // Clears the current backend only if this is still it, so a backend installed later is not
    // removed.
    if (Context::exists() && &MediaBackend::current() == this)
        MediaBackend::setCurrent(nullptr);
}

PlayerItem *ScriptedMediaBackend::createPlayerItem(const QUrl &url)
{
    auto *item = new ScriptedPlayerItem(url);
    // The QPointer entries go null once an item is deleted, so lastItem can then return nullptr.
    m_items.append(item);
    return item;
}

Player *ScriptedMediaBackend::createPlayer()
{
    auto *player = new ScriptedPlayer;
    m_players.append(player);
    return player;
}

} // namespace kit::media
