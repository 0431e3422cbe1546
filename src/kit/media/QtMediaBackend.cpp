#include "kit/media/QtMediaBackend.h"

#include "kit/core/Clock.h"
#include "kit/media/MediaLog.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kit::media {

namespace {

// The loaded range grows in steps at least this long, so observers are not told every frame.
constexpr double kLoadedStep = 0.25;

class QtPlayer;

class QtPlayerItem : public PlayerItem {
public:
    explicit QtPlayerItem(const QUrl &url) : PlayerItem(url) {}

    QMediaPlayer *media() const { return m_media; }
    bool hasEnded() const { return m_ended; }

    QImage frameImage() const
    {
        if (m_imageStale) {
            m_image = m_frame.isValid() ? m_frame.toImage() : QImage();
            m_imageStale = false;
        }
        return m_image;
    }

    void didSeek()
    {
        m_ended = false;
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
        if (m_media || !checkURLBeforeLoading())
            return;
        m_media = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_media->setVideoSink(m_sink);
        // Making an audio output with no device to open crashes the process.
        if (QtMediaBackend::hasAudioDevice())
            m_media->setAudioOutput(new QAudioOutput(this));
        QObject::connect(m_media, &QMediaPlayer::mediaStatusChanged, this,
                         [this](QMediaPlayer::MediaStatus status) { mediaStatusChanged(status); });
        QObject::connect(m_media, &QMediaPlayer::errorOccurred, this,
                         [this](QMediaPlayer::Error error, const QString &text) { errorOccurred(error, text); });
        QObject::connect(m_media, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { positionChanged(ms); });
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            m_imageStale = true;
            if (Player *p = PlayerItem::player())
                Q_EMIT p->videoFrameChanged();
        });
        m_media->setSource(url());
    }

    void detachFromPlayer() override
    {
        PlayerItem::detachFromPlayer();
        if (m_media) {
            QObject::disconnect(m_media, nullptr, this, nullptr);
            QObject::disconnect(m_sink, nullptr, this, nullptr);
            m_media->stop();
        }
    }

private:
    void mediaStatusChanged(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::StalledMedia:
            if (this->status() == Status::Unknown) {
                becomeReady();
                // Loaded media plays as soon as it is asked to: the backend buffers as it plays.
                if (status != QMediaPlayer::StalledMedia && this->status() == Status::ReadyToPlay)
                    setPlaybackLikelyToKeepUp(true);
            }
            if (status == QMediaPlayer::BufferedMedia) {
                if (isPlaybackBufferEmpty())
                    setPlaybackBufferEmpty(false);
                setPlaybackLikelyToKeepUp(true);
            } else if (status == QMediaPlayer::StalledMedia) {
                stall();
            }
            break;
        case QMediaPlayer::EndOfMedia:
            reachEnd();
            break;
        case QMediaPlayer::InvalidMedia:
            fail(m_media->errorString());
            break;
        case QMediaPlayer::NoMedia:
        case QMediaPlayer::LoadingMedia:
            break;
        }
    }

    void errorOccurred(QMediaPlayer::Error error, const QString &text)
    {
        if (error != QMediaPlayer::NoError)
            fail(text);
    }

    void positionChanged(qint64 ms)
    {
        if (status() != Status::ReadyToPlay || !duration().isNumeric())
            return;
        const QMediaTimeRange buffered = m_media->bufferedTimeRange();
        if (!buffered.isEmpty()) {
            QList<TimeRange> ranges;
            for (const QMediaTimeRange::Interval &interval : buffered.intervals())
                ranges.append({interval.start() / 1000.0, (interval.end() - interval.start()) / 1000.0});
            if (ranges != loadedTimeRanges())
                setLoadedTimeRanges(ranges);
            return;
        }
        const double seconds = std::min(ms / 1000.0, duration().seconds());
        if (seconds >= m_furthest + kLoadedStep) {
            m_furthest = seconds;
            setLoadedTimeRanges({{0, seconds}});
        }
    }

    void becomeReady()
    {
        const qint64 ms = m_media->duration();
        setDuration(ms > 0 ? MediaTime::make(ms, 1000) : MediaTime::indefinite());
        QSize size;
        const QList<QMediaMetaData> tracks = m_media->videoTracks();
        if (!tracks.isEmpty())
            size = tracks.first().value(QMediaMetaData::Resolution).toSize();
        if (size.isEmpty() && m_media->hasVideo())
            size = m_media->metaData().value(QMediaMetaData::Resolution).toSize();
        setNaturalSize(size.isValid() ? QSizeF(size) : QSizeF());
        setStatus(Status::ReadyToPlay);
    }

    void stall();
    void reachEnd();

    void fail(const QString &text)
    {
        if (status() == Status::Failed)
            return;
        qCWarning(lcMedia) << "media failed:" << text;
        if (m_media)
            m_media->stop();
        setStatus(Status::Failed, text.isEmpty() ? u"media error"_s : text);
    }

    QMediaPlayer *m_media = nullptr;
    QVideoSink *m_sink = nullptr;
    QVideoFrame m_frame;
    mutable QImage m_image;
    mutable bool m_imageStale = false;
    bool m_ended = false;
    double m_furthest = 0;
};

class QtPlayer : public Player {
public:
    MediaTime currentTime() const override
    {
        const QtPlayerItem *item = qtItem();
        if (!item || !item->media())
            return MediaTime::zero();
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
        if (item != qtItem())
            return;
        if (item->media() && !item->hasEnded())
            item->media()->pause();
        setRate(0);
    }

protected:
    void startPlayback() override
    {
        if (QMediaPlayer *media = qtItem()->media())
            media->play();
    }

    void pausePlayback() override
    {
        if (QMediaPlayer *media = qtItem()->media())
            media->pause();
    }

    void seekPlayback(double seconds) override
    {
        QtPlayerItem *item = qtItem();
        if (!item->media())
            return;
        item->media()->setPosition(qint64(std::llround(seconds * 1000)));
        item->didSeek();
    }

private:
    QtPlayerItem *qtItem() const { return static_cast<QtPlayerItem *>(currentItem()); }
};

void QtPlayerItem::stall()
{
    if (auto *p = static_cast<QtPlayer *>(player()); p && p->rate() != 0)
        p->stopAt(this);
    setPlaybackLikelyToKeepUp(false);
    setPlaybackBufferEmpty(true);
}

void QtPlayerItem::reachEnd()
{
    if (m_ended)
        return;
    if (duration().isNumeric()) {
        m_furthest = duration().seconds();
        setLoadedTimeRanges({{0, m_furthest}});
    }
    m_ended = true;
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

bool QtMediaBackend::hasAudioDevice()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace kit::media
