/*
 * Gives every media item its shared behaviour: it stores the state a backend sets and reports each
 * set to the key's observers, or on the default notification centre at the end of playback. Items
 * come from MediaBackend. The player tells an item of itself through attachToPlayer and
 * detachFromPlayer, and a backend calls checkURLBeforeLoading before opening anything. That call
 * fails a refused URL in a later turn of the main loop.
 */
#include "kit/media/PlayerItem.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/media/MediaBackend.h"
#include "kit/media/MediaLog.h"
#include "kit/media/Player.h"

using namespace Qt::StringLiterals;

namespace kit::media {

PlayerItem *PlayerItem::playerItemWithURL(const QUrl &url)
{
    return MediaBackend::current().createPlayerItem(url);
}

bool PlayerItem::isAcceptedURL(const QUrl &url)
{
    // Media URLs come from the site's replies: a local file or device must never be opened.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

PlayerItem::PlayerItem(const QUrl &url) : m_url(url)
{
}

QSizeF PlayerItem::firstVideoTrackNaturalSize() const
{
    // A size set before the item is ready stays hidden until then; this base version never throws.
    return m_status == Status::ReadyToPlay ? m_naturalSize : QSizeF();
}

Player *PlayerItem::player() const
{
    return m_player;
}

void PlayerItem::setStatus(Status status, const QString &error)
{
    // Status and error are set together, observers get the status as an int, and every call
    // reports, even with an unchanged value.
    m_status = status;
    m_error = error;
    didChangeValueForKey(QString::fromLatin1(kStatusKey), int(status));
}

void PlayerItem::setPlaybackBufferEmpty(bool empty)
{
    m_bufferEmpty = empty;
    didChangeValueForKey(QString::fromLatin1(kPlaybackBufferEmptyKey), empty);
}

void PlayerItem::setPlaybackLikelyToKeepUp(bool likely)
{
    m_likelyToKeepUp = likely;
    didChangeValueForKey(QString::fromLatin1(kPlaybackLikelyToKeepUpKey), likely);
}

void PlayerItem::setLoadedTimeRanges(const QList<TimeRange> &ranges)
{
    m_loaded = ranges;
    // Observers receive only the number of ranges and read the ranges themselves through
    // loadedTimeRanges().
    didChangeValueForKey(QString::fromLatin1(kLoadedTimeRangesKey), QVariant::fromValue(ranges.size()));
}

void PlayerItem::postDidPlayToEndTime()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidPlayToEndTimeNotification), this);
}

void PlayerItem::attachToPlayer(Player *player)
{
    m_player = player;
}

void PlayerItem::detachFromPlayer()
{
    m_player = nullptr;
}

bool PlayerItem::checkURLBeforeLoading()
{
    if (isAcceptedURL(m_url))
        return true;
    qCWarning(lcMedia) << "refused to load a media URL that is not http(s)";
    // The failure comes in a later turn, so a caller that attaches and then starts observing still
    // sees it; if the status has left Unknown by then, nothing is set.
    mainAsync(this, [this] {
        if (m_status == Status::Unknown)
            setStatus(Status::Failed, u"unsupported URL"_s);
    });
    return false;
}

} // namespace kit::media
