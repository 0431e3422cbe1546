#pragma once

#include "kit/media/MediaBackend.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace kit::media {

// An item whose reports a test makes. Nothing happens by itself but the refusal of a URL that is
// not http(s), which fails the item in a later turn once a player takes it, as on the real backend.
class ScriptedPlayerItem : public PlayerItem {
    Q_OBJECT
public:
    explicit ScriptedPlayerItem(const QUrl &url) : PlayerItem(url) {}

    // Whether a player took the item (and it would be loading now).
    bool isLoading() const { return m_loading; }

    void becomeReady(const MediaTime &duration, const QSizeF &naturalSize = QSizeF(320, 180));
    void fail(const QString &error = QStringLiteral("scripted failure"));
    // The buffer runs dry: the player stops.
    void runDry();
    using PlayerItem::setPlaybackBufferEmpty;
    using PlayerItem::setPlaybackLikelyToKeepUp;
    using PlayerItem::setLoadedTimeRanges;
    // Reading the video track's size throws from now on.
    void setNaturalSizeUnreadable(bool unreadable) { m_sizeUnreadable = unreadable; }
    QSizeF firstVideoTrackNaturalSize() const override;

protected:
    void attachToPlayer(Player *player) override;

private:
    friend class ScriptedPlayer;
    bool m_loading = false;
    bool m_sizeUnreadable = false;
};

// A player on kit::Clock: its time runs with the clock while the rate is 1, and an item with a
// finite duration plays to its end on its own. It records what it was asked to do.
class ScriptedPlayer : public Player {
    Q_OBJECT
public:
    ScriptedPlayer() = default;

    MediaTime currentTime() const override;
    QImage currentVideoFrame() const override { return m_frame; }

    // "play", "pause" and "seek <seconds>" with three decimals, in order.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    QList<double> seeks() const { return m_seeks; }

    // The item plays to its end now: the rate drops to 0 and the end is posted.
    void playToEnd();
    void setVideoFrame(const QImage &frame);
    using Player::setExternalPlaybackActive;

protected:
    void startPlayback() override;
    void pausePlayback() override;
    void seekPlayback(double seconds) override;
    void didReplaceItem(PlayerItem *old) override;

private:
    friend class ScriptedPlayerItem;
    double position() const;
    void holdPosition();
    void armEnd();
    void stopRunning();

    QStringList m_calls;
    QList<double> m_seeks;
    double m_position = 0;
    double m_since = 0;
    bool m_running = false;
    TimerHandle m_end;
    QImage m_frame;
};

// Installs itself as the current context's backend for its lifetime and keeps what it made, newest
// last.
class ScriptedMediaBackend : public MediaBackend {
public:
    ScriptedMediaBackend();
    ~ScriptedMediaBackend() override;

    PlayerItem *createPlayerItem(const QUrl &url) override;
    Player *createPlayer() override;

    QList<QPointer<ScriptedPlayerItem>> items() const { return m_items; }
    QList<QPointer<ScriptedPlayer>> players() const { return m_players; }
    ScriptedPlayerItem *lastItem() const { return m_items.isEmpty() ? nullptr : m_items.last().data(); }
    ScriptedPlayer *lastPlayer() const { return m_players.isEmpty() ? nullptr : m_players.last().data(); }

private:
    QList<QPointer<ScriptedPlayerItem>> m_items;
    QList<QPointer<ScriptedPlayer>> m_players;
};

} // namespace kit::media
