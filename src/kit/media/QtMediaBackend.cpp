/*
 * Implements the player and the item on a MediaSession, either a threaded session or the one from
 * the test engine when that is set. The item makes its session on its first attach. It turns the
 * session's status, error, position and frame hooks into item status, buffering keys, loaded
 * ranges and the end notification, and guards the open with a timeout. The player maps play, pause
 * and seek onto the session of its current item, and the item stops the player at a stall or at
 * the end. Each hook checks m_attached, so a detached item ignores late reports.
 */
#include "kit/media/QtMediaBackend.h"

#include "kit/core/Clock.h"
#include "kit/media/MediaEngine.h"
#include "kit/media/MediaLog.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/ThreadedMediaSession.h"

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace kit::media {

namespace {

// The loaded range grows in steps at least this long, so observers are not told every frame.
constexpr double kLoadedStep = 0.25;

class QtPlayer;

// m_seekTargetMs and m_playedSinceSeek together detect a stale end report after a seek; m_furthest
// tracks the loaded range when the session gives no buffered intervals.
class QtPlayerItem : public PlayerItem {
public:
    explicit QtPlayerItem(const QUrl &url) : PlayerItem(url) {}

    MediaSession *media() const { return m_media.get(); }
    bool hasEnded() const { return m_ended; }

    // A null image until the session exists.
    QImage frameImage() const { return m_media ? m_media->frameImage() : QImage(); }

    void didSeek(qint64 targetMs)
    {
        // A seek clears the ended flag, so currentTime follows the session again, and records the
        // target for isStaleEnd.
        m_ended = false;
        m_seekTargetMs = targetMs;
        m_playedSinceSeek = false;
        // A finished seek is reported as a new chance to keep up, as the platform does.
        mainAsync(this, [this] {
            if (status() == Status::ReadyToPlay && player())
                setPlaybackLikelyToKeepUp(true);
        });
    }

protected:
    void attachToPlayer(Player *player) override
    {
        PlayerItem::attachToPlayer(player);
        m_attached = true;
        // A session is made once per item: a later attach reuses it, and a refused URL gets none
        // and fails in a later turn.
        if (m_media || !checkURLBeforeLoading())
            return;
        // The hooks run on this thread, and only while the session exists.
        MediaSession::Hooks hooks{
            [this](MediaSession::Status status) {
                if (m_attached)
                    mediaStatusChanged(status);
            },
            [this](const QString &text) {
                if (m_attached)
                    fail(text);
            },
            [this](qint64 ms) {
                if (m_attached)
                    positionChanged(ms);
            },
            [this] {
                // A new frame is told through the player's signal, which PlayerLayerView listens
                // to.
                if (Player *p = PlayerItem::player(); p && m_attached)
                    Q_EMIT p->videoFrameChanged();
            },
        };
        if (MediaEngine *engine = MediaEngine::forTesting())
            m_media = engine->createSession(std::move(hooks));
        else
            m_media = std::make_unique<ThreadedMediaSession>(std::move(hooks));
        m_media->setSource(url());
        // If the status is still Unknown after kOpenTimeout, the item fails; becomeReady and fail
        // cancel this timer.
        m_openTimeout = after(this, QtMediaBackend::kOpenTimeout, [this] {
            if (status() == Status::Unknown)
                fail(u"the media did not open in time"_s);
        });
    }

    void detachFromPlayer() override
    {
        PlayerItem::detachFromPlayer();
        m_attached = false;
        // The session is stopped but kept, so a later attach does not make a new one.
        m_openTimeout.cancel();
        if (m_media)
            m_media->stop();
    }

private:
    void mediaStatusChanged(MediaSession::Status status)
    {
        switch (status) {
        case MediaSession::Status::Loaded:
        case MediaSession::Status::Buffering:
        case MediaSession::Status::Buffered:
        case MediaSession::Status::Stalled:
            // The first of these reports makes the item ready; a first Stalled makes it ready but
            // not likely to keep up, and stall() below then stops playback.
            if (this->status() == Status::Unknown) {
                becomeReady();
                // Loaded media plays as soon as it is asked to: the backend buffers as it plays.
                if (status != MediaSession::Status::Stalled && this->status() == Status::ReadyToPlay)
                    setPlaybackLikelyToKeepUp(true);
            }
            if (status == MediaSession::Status::Buffered) {
                // The empty flag is cleared only when it is set, while keeping up is reported on
                // each Buffered.
                if (isPlaybackBufferEmpty())
                    setPlaybackBufferEmpty(false);
                setPlaybackLikelyToKeepUp(true);
            } else if (status == MediaSession::Status::Stalled) {
                stall();
            }
            break;
        case MediaSession::Status::EndOfMedia:
            if (isStaleEnd())
                replaySeek();
            else
                reachEnd();
            break;
        case MediaSession::Status::Invalid:
            fail(m_media->errorString());
            break;
        case MediaSession::Status::NoMedia:
        case MediaSession::Status::Loading:
            break;
        }
    }

    void positionChanged(qint64 ms)
    {
        // A position past the seek target and short of the end shows that the new position has
        // really played, for example a target of 10000 ms and a report of 10040 ms.
        if (ms > m_seekTargetMs && ms < m_media->duration())
            m_playedSinceSeek = true;
        // Loaded ranges are reported only once the item is ready with a numeric duration.
        if (status() != Status::ReadyToPlay || !duration().isNumeric())
            return;
        const QList<std::pair<qint64, qint64>> buffered = m_media->bufferedIntervals();
        if (!buffered.isEmpty()) {
            QList<TimeRange> ranges;
            for (const auto &[start, end] : buffered)
                ranges.append({start / 1000.0, (end - start) / 1000.0});
            if (ranges != loadedTimeRanges())
                setLoadedTimeRanges(ranges);
            return;
        }
        // Without intervals the played position stands in: the range from 0 grows in steps of at
        // least 0.25 s, so after 1.0 s the next report waits for 1.25 s, and it is capped at the
        // duration.
        const double seconds = std::min(ms / 1000.0, duration().seconds());
        if (seconds >= m_furthest + kLoadedStep) {
            m_furthest = seconds;
            setLoadedTimeRanges({{0, seconds}});
        }
    }

    // Qt's ffmpeg backend can report the end of the previous run after a seek back from the end,
    // before a single frame of the new position has played.
    bool isStaleEnd() const
    {
        constexpr qint64 kNearTheEndMs = 500;
        // With a duration of 60000 ms, an end report after a seek to 30000 with nothing played
        // since is stale; after a seek to 59800 it is real.
        return !m_playedSinceSeek && m_seekTargetMs >= 0 && m_seekTargetMs < m_media->duration() - kNearTheEndMs;
    }

    // Once per seek, so a clip that really ends at once cannot loop.
    void replaySeek()
    {
        // The flag is set first, so a second end report is taken as real.
        m_playedSinceSeek = true;
        m_media->setPosition(m_seekTargetMs);
        // Playback resumes only if the player was playing.
        if (Player *p = player(); p && p->rate() != 0)
            m_media->play();
    }

    void becomeReady()
    {
        m_openTimeout.cancel();
        const qint64 ms = m_media->duration();
        // A duration of 0 or less becomes indefinite; 12345 ms becomes 12345/1000 s.
        setDuration(ms > 0 ? MediaTime::make(ms, 1000) : MediaTime::indefinite());
        const QSize size = m_media->videoSize();
        setNaturalSize(size.isValid() ? QSizeF(size) : QSizeF());
        setStatus(Status::ReadyToPlay);
    }

    void stall();
    void reachEnd();

    void fail(const QString &text)
    {
        // Only the first failure is logged and reported.
        if (status() == Status::Failed)
            return;
        qCWarning(lcMedia) << "media failed:" << text;
        m_openTimeout.cancel();
        if (m_media)
            m_media->stop();
        setStatus(Status::Failed, text.isEmpty() ? u"media error"_s : text);
    }

    std::unique_ptr<MediaSession> m_media;
    TimerHandle m_openTimeout;
    bool m_attached = false;
    bool m_ended = false;
    double m_furthest = 0;
    // -1 means no seek yet, so isStaleEnd is false until the first seek.
    qint64 m_seekTargetMs = -1;
    bool m_playedSinceSeek = true;
};

class QtPlayer : public Player {
public:
    MediaTime currentTime() const override
    {
        const QtPlayerItem *item = qtItem();
        if (!item || !item->media())
            return MediaTime::zero();
        // After the end the player reports exactly the duration, not the session's last position.
        if (item->hasEnded() && item->duration().isNumeric())
            return item->duration();
        return MediaTime::make(item->media()->position(), 1000);
    }

    QImage currentVideoFrame() const override
    {
        const QtPlayerItem *item = qtItem();
        return item ? item->frameImage() : QImage();
    }

    // The backend's own stop: at a stall or at the end of the item.
    void stopAt(QtPlayerItem *item)
    {
        // A report from an item that is no longer current is ignored.
        if (item != qtItem())
            return;
        // At the end the session has already finished, so it is not paused.
        if (item->media() && !item->hasEnded())
            item->media()->pause();
        setRate(0);
    }

protected:
    void startPlayback() override
    {
        if (MediaSession *media = qtItem()->media())
            media->play();
    }

    void pausePlayback() override
    {
        if (MediaSession *media = qtItem()->media())
            media->pause();
    }

    void seekPlayback(double seconds) override
    {
        QtPlayerItem *item = qtItem();
        if (!item->media())
            return;
        // The time is rounded to whole milliseconds, so 12.3456 s goes to 12346 ms.
        const qint64 ms = qint64(std::llround(seconds * 1000));
        item->media()->setPosition(ms);
        item->didSeek(ms);
    }

private:
    // The cast relies on items coming from the same backend, as playerWithPlayerItem requires.
    QtPlayerItem *qtItem() const { return static_cast<QtPlayerItem *>(currentItem()); }
};

void QtPlayerItem::stall()
{
    // Playback stops only if the player was playing; both buffering keys are reported either way.
    if (auto *p = static_cast<QtPlayer *>(player()); p && p->rate() != 0)
        p->stopAt(this);
    setPlaybackLikelyToKeepUp(false);
    setPlaybackBufferEmpty(true);
}

void QtPlayerItem::reachEnd()
{
    // Only the first end report counts until a seek clears m_ended.
    if (m_ended)
        return;
    if (duration().isNumeric()) {
        m_furthest = duration().seconds();
        // At the end the loaded range is filled out to the whole duration.
        setLoadedTimeRanges({{0, m_furthest}});
    }
    m_ended = true;
    // The player is stopped before the notification, so its handlers already see rate 0.
    if (auto *p = static_cast<QtPlayer *>(player()))
        p->stopAt(this);
    postDidPlayToEndTime();
}

} // namespace

PlayerItem *QtMediaBackend::createPlayerItem(const QUrl &url)
{
    return new QtPlayerItem(url);
}

Player *QtMediaBackend::createPlayer()
{
    return new QtPlayer;
}

} // namespace kit::media
