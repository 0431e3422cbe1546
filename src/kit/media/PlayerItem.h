#pragma once

#include "kit/media/KeyValueObservable.h"
#include "kit/media/MediaTime.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <stdexcept>

namespace kit::media {

class Player;

// Reading what the asset holds can fail; the caller catches it.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One piece of media to play, made from a URL by the backend (MediaBackend). It loads once a
// player takes it and reports through its observable keys:
//   "status"                  Unknown, then ReadyToPlay (duration and video size known) or Failed
//   "playbackBufferEmpty"     the buffer ran dry: the player stops (rate 0) and waits to be told
//   "playbackLikelyToKeepUp"  enough is buffered to play on; reported again after every seek
//   "loadedTimeRanges"        what is loaded, as time ranges
// and posts kDidPlayToEndTimeNotification (object: the item) on the default notification centre
// when it has played to its end. Only http and https URLs are loaded; any other URL fails the
// item in a later turn of the main loop, as a load error would.
class PlayerItem : public KeyValueObservable {
    Q_OBJECT
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static constexpr const char *kStatusKey = "status";
    static constexpr const char *kPlaybackBufferEmptyKey = "playbackBufferEmpty";
    static constexpr const char *kPlaybackLikelyToKeepUpKey = "playbackLikelyToKeepUp";
    static constexpr const char *kLoadedTimeRangesKey = "loadedTimeRanges";
    static constexpr const char *kDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

    // A new item of the current backend, parentless (the player that takes it becomes its owner).
    static PlayerItem *playerItemWithURL(const QUrl &url);
    static bool isAcceptedURL(const QUrl &url);

    QUrl url() const { return m_url; }
    Status status() const { return m_status; }
    QString errorString() const { return m_error; }
    MediaTime duration() const { return m_duration; }
    bool isPlaybackBufferEmpty() const { return m_bufferEmpty; }
    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    QList<TimeRange> loadedTimeRanges() const { return m_loaded; }
    // The natural size of the asset's first video track: empty without one, or before the item is
    // ready. May throw MediaError when the track cannot be read.
    virtual QSizeF firstVideoTrackNaturalSize() const;

    // The player that holds the item as its current item, if any.
    Player *player() const;

protected:
    explicit PlayerItem(const QUrl &url);

    // For backends: each set is reported to the key's observers.
    void setStatus(Status status, const QString &error = {});
    void setDuration(const MediaTime &duration) { m_duration = duration; }
    void setNaturalSize(const QSizeF &size) { m_naturalSize = size; }
    void setPlaybackBufferEmpty(bool empty);
    void setPlaybackLikelyToKeepUp(bool likely);
    void setLoadedTimeRanges(const QList<TimeRange> &ranges);
    void postDidPlayToEndTime();

    // Called by the player when it takes the item (attached) and when it lets go of it.
    virtual void attachToPlayer(Player *player);
    virtual void detachFromPlayer();
    // Refuses a URL it will not load: fails the item in a later turn. Returns whether it may load.
    bool checkURLBeforeLoading();

private:
    friend class Player;

    QUrl m_url;
    Status m_status = Status::Unknown;
    QString m_error;
    MediaTime m_duration;
    QSizeF m_naturalSize;
    bool m_bufferEmpty = false;
    bool m_likelyToKeepUp = false;
    QList<TimeRange> m_loaded;
    QPointer<Player> m_player;
};

} // namespace kit::media
