#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ProgressView.h"
#include "kit/controls/Slider.h"
#include "kit/media/VolumeView.h"
#include "kit/text/Label.h"
#include "kit/view/View.h"

class AirplayActiveView;
class VideoPlayerFixWidthHeightSubView;

namespace kit::media {
class Player;
}

// The player kit's view: the video, a title at the top, a share button at the top right, a
// spinner in the middle, the external-playback cover and a 40-point control bar along the bottom
// (play/pause, full screen, scrubber over the load progress, position and time left). It holds no
// playback logic; the kit drives it. The control bar enters the view with the first player.
class VideoPlayerView : public kit::View {
    Q_OBJECT
public:
    static constexpr double kControlBarHeight = 40;

    explicit VideoPlayerView(const QRectF &frame, QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    VideoPlayerFixWidthHeightSubView *fixWidthHeightSubView() const { return m_fixWidthHeightSubView; }
    AirplayActiveView *airplayIsActiveView() const { return m_airplayIsActiveView; }
    kit::Label *titleLabel() const { return m_titleLabel; }
    kit::Button *shareButton() const { return m_shareButton; }
    kit::ActivityIndicator *activityIndicator() const { return m_activityIndicator; }
    kit::View *playerControlBar() const { return m_playerControlBar; }
    kit::ProgressView *progressView() const { return m_progressView; }
    kit::Slider *videoScrubber() const { return m_videoScrubber; }
    kit::media::VolumeView *volumeView() const { return m_volumeView; }
    kit::Label *currentPositionLabel() const { return m_currentPositionLabel; }
    kit::Label *timeLeftLabel() const { return m_timeLeftLabel; }
    kit::Button *playPauseButton() const { return m_playPauseButton; }
    kit::Button *fullScreenButton() const { return m_fullScreenButton; }

    void setTitle(const QString &title);
    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    // Gives the player to the video view, hides the external-playback cover and puts the control
    // bar on top of everything.
    void setPlayer(kit::media::Player *player);

    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VideoPlayerFixWidthHeightSubView *m_fixWidthHeightSubView;
    AirplayActiveView *m_airplayIsActiveView;
    kit::Label *m_titleLabel;
    kit::View *m_playerControlBar;
    kit::ProgressView *m_progressView;
    kit::Slider *m_videoScrubber;
    kit::media::VolumeView *m_volumeView;
    kit::Label *m_currentPositionLabel;
    kit::Label *m_timeLeftLabel;
    kit::Button *m_playPauseButton;
    kit::Button *m_fullScreenButton;
    kit::ActivityIndicator *m_activityIndicator;
    kit::Button *m_shareButton;
    bool m_fullscreen = false;
};
