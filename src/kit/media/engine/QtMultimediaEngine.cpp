// The "kavel-media" plugin: kit::media::MediaEngine on Qt Multimedia. It sees nothing of the kit but
// the interface it implements, so loading it needs nothing from the app but Qt. Its sessions block
// (Qt 6.4's ffmpeg backend opens, seeks and stops on the calling thread): the kit makes each one on
// a thread of its own.
#include "kit/media/MediaEngine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoFrameFormat>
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

// Three black frames of 32 x 18 and a tenth of a second of silence, H.264 (baseline) and AAC in MP4
// like the site's clips: 1,468 bytes, made by ffmpeg from its "color" and "anullsrc" sources.
constexpr char kWarmUpClip[] = "data:video/mp4;base64,"
    "AAAAIGZ0eXBpc29tAAACAGlzb21pc28yYXZjMW1wNDEAAAVabW9vdgAAAGxtdmhkAAAAAAAAAAAAAAAAAAAD6AAAAHgAAQAA"
    "AQAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAwAAAmR0cmFrAAAAXHRraGQAAAADAAAAAAAAAAAAAAABAAAAAAAAAHgAAAAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAA"
    "AAAAAAABAAAAAAAAAAAAAAAAAABAAAAAACAAAAASAAAAAAAkZWR0cwAAABxlbHN0AAAAAAAAAAEAAAB4AAAAAAABAAAAAAHc"
    "bWRpYQAAACBtZGhkAAAAAAAAAAAAAAAAAAAyAAAABgBVxAAAAAAALWhkbHIAAAAAAAAAAHZpZGUAAAAAAAAAAAAAAABWaWRl"
    "b0hhbmRsZXIAAAABh21pbmYAAAAUdm1oZAAAAAEAAAAAAAAAAAAAACRkaW5mAAAAHGRyZWYAAAAAAAAAAQAAAAx1cmwgAAAA"
    "AQAAAUdzdGJsAAAAu3N0c2QAAAAAAAAAAQAAAKthdmMxAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAAAACAAEgBIAAAASAAAAAAA"
    "AAABDExhdmMgbGlieDI2NAAAAAAAAAAAAAAAAAAAAAAAAAAAGP//AAAAMWF2Y0MBQsAK/+EAGGdCwArZCX4jARAAAAMAEAAA"
    "AwMg8SJkgAEABmjLgGUsgAAAABBwYXNwAAAAAQAAAAEAAAAUYnRydAAAAAAAAAjaAAAI2gAAABhzdHRzAAAAAAAAAAEAAAAD"
    "AAACAAAAABRzdHNzAAAAAAAAAAEAAAABAAAAHHN0c2MAAAAAAAAAAQAAAAEAAAABAAAAAQAAACBzdHN6AAAAAAAAAAAAAAAD"
    "AAAADwAAAAkAAAAKAAAAHHN0Y28AAAAAAAAAAwAABY4AAAWhAAAFrgAAAkV0cmFrAAAAXHRraGQAAAADAAAAAAAAAAAAAAAC"
    "AAAAAAAAAHgAAAAAAAAAAAAAAAEBAAAAAAEAAAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAAAAk"
    "ZWR0cwAAABxlbHN0AAAAAAAAAAEAAAB4AAAEAAABAAAAAAG9bWRpYQAAACBtZGhkAAAAAAAAAAAAAAAAAABWIgAADlZVxAAA"
    "AAAALWhkbHIAAAAAAAAAAHNvdW4AAAAAAAAAAAAAAABTb3VuZEhhbmRsZXIAAAABaG1pbmYAAAAQc21oZAAAAAAAAAAAAAAA"
    "JGRpbmYAAAAcZHJlZgAAAAAAAAABAAAADHVybCAAAAABAAABLHN0YmwAAAB+c3RzZAAAAAAAAAABAAAAbm1wNGEAAAAAAAAA"
    "AQAAAAAAAAAAAAIAEAAAAABWIgAAAAAANmVzZHMAAAAAA4CAgCUAAgAEgICAF0AVAAAAAAAfQAAAAwEFgICABROIVuUABoCA"
    "gAECAAAAFGJ0cnQAAAAAAAAfQAAAAwEAAAAgc3R0cwAAAAAAAAACAAAAAwAABAAAAAABAAACVgAAABxzdHNjAAAAAAAAAAEA"
    "AAABAAAAAQAAAAEAAAAUc3RzegAAAAAAAAAEAAAABAAAACBzdGNvAAAAAAAAAAQAAAWKAAAFnQAABaoAAAW4AAAAGnNncGQB"
    "AAAAcm9sbAAAAAIAAAAB//8AAAAcc2JncAAAAAByb2xsAAAAAQAAAAQAAAABAAAAPXVkdGEAAAA1bWV0YQAAAAAAAAAhaGRs"
    "cgAAAAAAAAAAbWRpcmFwcGwAAAAAAAAAAAAAAAAIaWxzdAAAAAhmcmVlAAAAOm1kYXQBGCAHAAAAC2WIhBvJigAH5OuvARgg"
    "BwAAAAVBmjg3lgEYIAcAAAAGQZpUC+WAARggBw==";

// Plays the clip to its first frame, without sound: the framework loads its backend (the ffmpeg
// libraries) and sets up its demuxers, decoders and frame conversion at their first use, which
// this takes off the first video.
void warmUp()
{
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QEventLoop loop;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&loop](const QVideoFrame &frame) {
        if (frame.isValid())
            frame.toImage();
        loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    player.setSource(QUrl(QString::fromLatin1(kWarmUpClip)));
    player.play();
    loop.exec();
    player.stop();
}

class Engine : public kit::media::MediaEngine {
public:
    // On the thread that loads the plugin, rather than in the first video: the framework looks for
    // audio devices, and plays the warm-up clip.
    Engine()
    {
        hasAudioOutput();
        warmUp();
    }

    // The clip played once more, on the session's own thread: what a first video sets up per thread
    // (the player's demuxing and decoding, the frame conversion and its converter, on a GPU where
    // there is one) is then ready there, and that first video opens and shows its first frame as fast
    // as the next.
    void prepareThread() override { warmUp(); }

    std::unique_ptr<MediaSession> createSession(MediaSession::Hooks hooks) override
    {
        return std::make_unique<Session>(std::move(hooks));
    }
    bool hasAudioDevice() const override { return hasAudioOutput(); }
};

} // namespace

// The plugin's one engine holds nothing but the way to make sessions.
extern "C" Q_DECL_EXPORT kit::media::MediaEngine *kavel_create_media_engine()
{
    static Engine engine;
    return &engine;
}
