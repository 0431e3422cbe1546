#pragma once

#include "kit/core/Clock.h"
#include "kit/media/KeyValueObservable.h"
#include "kit/media/MediaTime.h"
#include "kit/media/PlayerItem.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <map>

namespace kit::media {

class Player;

// A periodic time observer's registration. Removing it (through the player or here) is safe to
// repeat and safe after the player is gone.
class TimeObserverToken {
public:
    TimeObserverToken() = default;
    void remove();
    bool isActive() const;

private:
    friend class Player;
    TimeObserverToken(Player *player, quint64 id) : m_player(player), m_id(id) {}
    QPointer<Player> m_player;
    quint64 m_id = 0;
};

// Plays one item at a time, made by the backend (MediaBackend) with its first item. Observable
// keys: "rate" (0 stopped, 1 playing), "externalPlaybackActive" and "airPlayVideoActive" (never on
// here: there is no external screen; backends for tests can turn them on). The player owns its
// current item; an item it lets go of is deleted in a later turn, so a handler of that item's
// report may replace it safely.
class Player : public KeyValueObservable {
    Q_OBJECT
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static constexpr const char *kRateKey = "rate";
    static constexpr const char *kExternalPlaybackActiveKey = "externalPlaybackActive";
    static constexpr const char *kAirPlayVideoActiveKey = "airPlayVideoActive";
    // Periodic observers fire at most this often, whatever interval they ask for.
    static constexpr double kMinimumObserverInterval = 1.0 / 60;

    // A new player of the current backend holding item (which must come from the same backend).
    static Player *playerWithPlayerItem(PlayerItem *item);
    ~Player() override;

    PlayerItem *currentItem() const { return m_item; }
    // Takes item (or none) as the current item and lets go of the old one. Playback stops.
    void replaceCurrentItemWithPlayerItem(PlayerItem *item);
    // Ready while it holds an item: the player itself has nothing to load.
    Status status() const { return m_item ? Status::ReadyToPlay : Status::Unknown; }

    double rate() const { return m_rate; }
    void play();
    void pause();
    virtual MediaTime currentTime() const = 0;
    // Numeric times only; the item's own bounds apply.
    void seekToTime(const MediaTime &time);

    // block(currentTime) on the main thread each time playback reaches a multiple of interval on
    // the item's timeline (1 s, 2 s, ... for an interval of 1 s, whenever playback started), and
    // once after each change of rate. Nothing is registered for an interval that is not a finite
    // number of seconds above 0; shorter ones are raised to kMinimumObserverInterval. The block is
    // dropped when context dies.
    TimeObserverToken addPeriodicTimeObserverForInterval(const MediaTime &interval, QObject *context,
                                                         std::function<void(const MediaTime &time)> block);
    void removeTimeObserver(TimeObserverToken &token);
    int timeObserverCount() const { return int(m_timeObservers.size()); }

    bool isExternalPlaybackActive() const { return m_externalPlaybackActive; }
    bool isAirPlayVideoActive() const { return m_externalPlaybackActive; }
    bool usesExternalPlaybackWhileExternalScreenIsActive() const { return m_usesExternalWhileScreenActive; }
    void setUsesExternalPlaybackWhileExternalScreenIsActive(bool uses) { m_usesExternalWhileScreenActive = uses; }
    bool allowsExternalPlayback() const { return m_allowsExternalPlayback; }
    void setAllowsExternalPlayback(bool allows) { m_allowsExternalPlayback = allows; }

    // The frame to show now (null before the first one), for PlayerLayerView.
    virtual QImage currentVideoFrame() const = 0;

Q_SIGNALS:
    void videoFrameChanged();
    void currentItemChanged();

protected:
    explicit Player(QObject *parent = nullptr);

    // Backend work behind the public calls, on the current item (never called without one).
    virtual void startPlayback() = 0;
    virtual void pausePlayback() = 0;
    virtual void seekPlayback(double seconds) = 0;
    // After the current item changed (old may be null; it is still alive).
    virtual void didReplaceItem(PlayerItem *old) { Q_UNUSED(old) }

    void setRate(double rate);
    void setExternalPlaybackActive(bool active);

private:
    struct TimeObserver {
        TimerHandle timer;
        QPointer<QObject> context;
        std::function<void(const MediaTime &)> block;
        double interval = 1;
        double due = 0; // the multiple of the interval the timer waits for
    };
    friend class TimeObserverToken;
    void fireTimeObservers();
    void armTimeObservers();
    void armTimeObserver(quint64 id);
    void timeObserverDue(quint64 id);

    QPointer<PlayerItem> m_item;
    double m_rate = 0;
    bool m_externalPlaybackActive = false;
    bool m_usesExternalWhileScreenActive = false;
    bool m_allowsExternalPlayback = false;
    std::map<quint64, TimeObserver> m_timeObservers;
    quint64 m_nextObserverId = 1;
};

} // namespace kit::media
