/*
 * Player holds one current item, a rate and a set of periodic time observers keyed by id, and
 * leaves the real playback to a backend subclass through startPlayback, pausePlayback and
 * seekPlayback. The public play, pause, seek and item-replacement calls run those hooks and then
 * setRate. setRate rearms every observer's timer and queues one firing of all blocks on the main
 * loop. Each observer waits on a Clock timer for the next multiple of its interval, and
 * timeObserverDue checks the time again before calling the block. A TimeObserverToken keeps a
 * QPointer to the player and the id, so removing it still works after the player is gone.
 */
#include "kit/media/Player.h"

#include "kit/media/MediaBackend.h"
#include "kit/media/MediaLog.h"
#include "kit/media/PlayerItem.h"

#include <cmath>

namespace kit::media {

// Goes through the player while it lives so the observer's timer is cancelled; the token is
// cleared either way, so a second call does nothing.
void TimeObserverToken::remove()
{
    if (m_player)
        m_player->removeTimeObserver(*this);
    m_player = nullptr;
    m_id = 0;
}

bool TimeObserverToken::isActive() const
{
    // False once the player is gone, or once the player has erased the id (removed, or dropped
    // because its context died).
    return m_player && m_player->m_timeObservers.count(m_id);
}

Player *Player::playerWithPlayerItem(PlayerItem *item)
{
    // The backend makes the player, and the item is then taken as its current item, which makes
    // the player the item's parent.
    Player *player = MediaBackend::current().createPlayer();
    player->replaceCurrentItemWithPlayerItem(item);
    return player;
}

Player::Player(QObject *parent) : KeyValueObservable(parent)
{
}

Player::~Player()
{
    // Timers are cancelled first so none can call back into a player being destroyed; the current
    // item is detached, then deleted at once rather than in a later turn.
    for (auto &[id, observer] : m_timeObservers)
        observer.timer.cancel();
    if (m_item) {
        m_item->detachFromPlayer();
        delete m_item.data();
    }
}

void Player::replaceCurrentItemWithPlayerItem(PlayerItem *item)
{
    // Taking the same item again does nothing: no stop and no signals.
    if (item == m_item)
        return;
    // The backend pause runs while the old item is still current, because the backend hooks act on
    // the current item.
    if (m_rate != 0 && m_item)
        pausePlayback();
    QPointer<PlayerItem> old = m_item;
    m_item = item;
    if (old) {
        old->detachFromPlayer();
        old->setParent(nullptr);
    }
    if (item) {
        if (Player *previous = item->player(); previous && previous != this)
            previous->replaceCurrentItemWithPlayerItem(nullptr);
        // The player becomes the item's parent, and attachToPlayer is where a backend item learns
        // its player (the Qt item starts loading there).
        item->setParent(this);
        item->attachToPlayer(this);
    }
    // didReplaceItem runs before the old item's deleteLater is queued, so it may still use old.
    didReplaceItem(old);
    // Reports of the old item may still be on their way up the stack.
    if (old)
        old->deleteLater();
    // Every replacement ends stopped: rate 0 is reported even when it was already 0, and the frame
    // signal lets views drop the old picture.
    setRate(0);
    Q_EMIT currentItemChanged();
    Q_EMIT videoFrameChanged();
}

void Player::play()
{
    // Without an item play does nothing, and the rate stays as it was.
    if (!m_item)
        return;
    startPlayback();
    setRate(1);
}

void Player::pause()
{
    // Pause reports rate 0 even when there is no item.
    if (m_item)
        pausePlayback();
    setRate(0);
}

void Player::seekToTime(const MediaTime &time)
{
    // Indefinite or other non-numeric times are ignored; negative ones are clamped, so a seek to
    // -2 s goes to 0.
    if (!m_item || !time.isNumeric())
        return;
    seekPlayback(std::max(0.0, time.seconds()));
    // The multiples to wait for are counted from the new time.
    armTimeObservers();
}

TimeObserverToken Player::addPeriodicTimeObserverForInterval(const MediaTime &interval, QObject *context,
                                                              std::function<void(const MediaTime &)> block)
{
    const double seconds = interval.seconds();
    // An interval of 0.005 s is accepted and raised to 1/60 s; an interval of 0, a negative or
    // infinite one, or a null context yields an empty token whose isActive() is false.
    if (!interval.isNumeric() || !std::isfinite(seconds) || seconds <= 0 || !context) {
        qCWarning(lcMedia) << "no periodic time observer for an interval of" << seconds << "s";
        return {};
    }
    // Ids start at 1 and are never reused, so the id 0 of an empty token matches no observer.
    const quint64 id = m_nextObserverId++;
    TimeObserver &observer = m_timeObservers[id];
    observer.context = context;
    observer.block = std::move(block);
    observer.interval = std::max(seconds, kMinimumObserverInterval);
    // While the rate is 0 this only cancels; the timer starts at the next change of rate.
    armTimeObserver(id);
    return TimeObserverToken(this, id);
}

void Player::armTimeObservers()
{
    for (const auto &[id, observer] : m_timeObservers)
        armTimeObserver(id);
}

// Waits, while playing, for the next multiple of the interval after the current time.
void Player::armTimeObserver(quint64 id)
{
    const auto it = m_timeObservers.find(id);
    if (it == m_timeObservers.end())
        return;
    TimeObserver &observer = it->second;
    // Any pending timer is cancelled first, so one observer never has two waits running.
    observer.timer.cancel();
    if (m_rate == 0)
        return;
    double now = currentTime().seconds();
    // A non-finite or negative time counts as 0, so the first due time is one interval.
    if (!std::isfinite(now) || now < 0)
        now = 0;
    // A time a hair short of a multiple counts as on it.
    observer.due = (std::floor(now / observer.interval + 1e-9) + 1) * observer.interval;
    // With an interval of 1 s, a time of 2.3 s gives due 3 and a wait of 0.7 s; at 2.9999999999 s
    // the epsilon lifts the floor to 3, so due is 4 and the block does not fire twice at once.
    observer.timer = Clock::instance().after(this, observer.due - now, [this, id] { timeObserverDue(id); });
}

void Player::timeObserverDue(quint64 id)
{
    const auto it = m_timeObservers.find(id);
    // Late timers are ignored after a stop or after the observer was removed.
    if (it == m_timeObservers.end() || m_rate == 0)
        return;
    // Once the context is gone, the observer is dropped here and its token stops being active.
    if (!it->second.context) {
        it->second.timer.cancel();
        m_timeObservers.erase(it);
        return;
    }
    // A backend that tells its time in steps may not be there yet: look again a little later.
    const double now = currentTime().seconds();
    // With due 3 s and a backend reporting 2.98 s, it waits max(0.02, 1/60) = 0.02 s and checks
    // again.
    if (std::isfinite(now) && now + 1e-9 < it->second.due) {
        const double wait = std::max(it->second.due - now, kMinimumObserverInterval);
        it->second.timer = Clock::instance().after(this, wait, [this, id] { timeObserverDue(id); });
        return;
    }
    QPointer<Player> self(this);
    // The block is copied because it may remove its own observer, which would destroy the stored
    // function while it runs.
    const auto block = it->second.block;
    block(currentTime());
    // The block may delete the player; the QPointer shows whether rearming is still possible.
    if (self)
        armTimeObserver(id);
}

void Player::removeTimeObserver(TimeObserverToken &token)
{
    // A token of another player, or an empty token, is only cleared.
    if (token.m_player == this) {
        const auto it = m_timeObservers.find(token.m_id);
        if (it != m_timeObservers.end()) {
            it->second.timer.cancel();
            m_timeObservers.erase(it);
        }
    }
    token.m_player = nullptr;
    token.m_id = 0;
}

void Player::setRate(double rate)
{
    // Observers are rearmed only on a real change, but the key is reported on every call.
    const bool changed = rate != m_rate;
    m_rate = rate;
    if (changed)
        armTimeObservers();
    didChangeValueForKey(QString::fromLatin1(kRateKey), rate);
    // The single firing after a change is queued, so it runs after the caller returns and passes
    // the time at that moment.
    if (changed)
        mainAsync(this, [this] { fireTimeObservers(); });
}

void Player::setExternalPlaybackActive(bool active)
{
    // Both external-playback keys report the same flag.
    m_externalPlaybackActive = active;
    didChangeValueForKey(QString::fromLatin1(kExternalPlaybackActiveKey), active);
    didChangeValueForKey(QString::fromLatin1(kAirPlayVideoActiveKey), active);
}

void Player::fireTimeObservers()
{
    // The ids are copied first, because a block may add or remove observers while the loop runs.
    std::vector<quint64> ids;
    for (const auto &[id, observer] : m_timeObservers)
        ids.push_back(id);
    QPointer<Player> self(this);
    for (const quint64 id : ids) {
        // Once a block has deleted the player, the loop stops.
        if (!self)
            return;
        const auto it = m_timeObservers.find(id);
        // An observer whose context died is skipped here; only timeObserverDue erases it.
        if (it == m_timeObservers.end() || !it->second.context)
            continue;
        const auto block = it->second.block;
        block(currentTime());
    }
}

} // namespace kit::media
