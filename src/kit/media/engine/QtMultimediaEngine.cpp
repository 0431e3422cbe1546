// The "kavel-media" plugin: kit::media::MediaEngine on Qt Multimedia. It sees nothing of the kit but
// the interface it implements, so loading it needs nothing from the app but Qt. Its sessions block
// (Qt 6.4's ffmpeg backend opens, seeks and stops on the calling thread): the kit makes each one on
// a thread of its own.
#include "kit/media/MediaEngine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

using kit::media::MediaSession;

MediaSession::Status status(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia:
        return MediaSession::Status::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return MediaSession::Status::Loading;
    case QMediaPlayer::LoadedMedia:
        return MediaSession::Status::Loaded;
    case QMediaPlayer::StalledMedia:
        return MediaSession::Status::Stalled;
    case QMediaPlayer::BufferingMedia:
        return MediaSession::Status::Buffering;
    case QMediaPlayer::BufferedMedia:
        return MediaSession::Status::Buffered;
    case QMediaPlayer::EndOfMedia:
        return MediaSession::Status::EndOfMedia;
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return MediaSession::Status::Invalid;
}

bool hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

class Session : public MediaSession {
public:
    explicit Session(Hooks hooks) : m_hooks(std::move(hooks))
    {
        m_player.setVideoSink(&m_sink);
        // Making an audio output with no device to open crashes the process.
        if (hasAudioOutput()) {
            m_audio = std::make_unique<QAudioOutput>();
            m_player.setAudioOutput(m_audio.get());
        }
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus s) { m_hooks.statusChanged(status(s)); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString &text) {
                             if (error != QMediaPlayer::NoError)
                                 m_hooks.failed(text);
                         });
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player,
                         [this](qint64 ms) { m_hooks.positionChanged(ms); });
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame &frame) {
            m_frame = frame;
            m_imageStale = true;
            m_hooks.frameChanged();
        });
    }

    ~Session() override
    {
        // No hook runs while the members go.
        QObject::disconnect(&m_player, nullptr, nullptr, nullptr);
        QObject::disconnect(&m_sink, nullptr, nullptr, nullptr);
        m_player.stop();
    }

    void setSource(const QUrl &url) override { m_player.setSource(url); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    QString errorString() const override { return m_player.errorString(); }

    QList<std::pair<qint64, qint64>> bufferedIntervals() const override
    {
        QList<std::pair<qint64, qint64>> intervals;
        for (const QMediaTimeRange::Interval &interval : m_player.bufferedTimeRange().intervals())
            intervals.append({interval.start(), interval.end()});
        return intervals;
    }

    QSize videoSize() const override
    {
        QSize size;
        const QList<QMediaMetaData> tracks = m_player.videoTracks();
        if (!tracks.isEmpty())
            size = tracks.first().value(QMediaMetaData::Resolution).toSize();
        if (size.isEmpty() && m_player.hasVideo())
            size = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
        return size;
    }

    QImage frameImage() const override
    {
        if (m_imageStale) {
            m_image = m_frame.isValid() ? m_frame.toImage() : QImage();
            m_imageStale = false;
        }
        return m_image;
    }

private:
    Hooks m_hooks;
    std::unique_ptr<QAudioOutput> m_audio;
    QVideoSink m_sink;
    QMediaPlayer m_player;
    QVideoFrame m_frame;
    mutable QImage m_image;
    mutable bool m_imageStale = false;
};

class Engine : public kit::media::MediaEngine {
public:
    // The media framework loads its backend (the ffmpeg libraries) and looks for audio devices at
    // its first use: done here, on the thread that loads the plugin, rather than by the first video.
    Engine() { hasAudioOutput(); }

    std::unique_ptr<MediaSession> createSession(MediaSession::Hooks hooks) override
    {
        return std::make_unique<Session>(std::move(hooks));
    }
    bool hasAudioDevice() const override { return hasAudioOutput(); }
};

} // namespace

extern "C" Q_DECL_EXPORT kit::media::MediaEngine *kavel_create_media_engine()
{
    static Engine engine;
    return &engine;
}
