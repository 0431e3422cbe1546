/*
 * Builds the video player's view and lays out all its subviews by hand. The constructor makes
 * every subview and then runs layoutSubviews. Layout runs again whenever the title, the
 * full-screen state or the size changes. The control bar starts with no parent and joins the view
 * only in setPlayer, so the destructor deletes it itself only while it is still unparented. A
 * preload hook also builds and draws one throwaway view shortly after start-up.
 */
#include "video/player/VideoPlayerView.h"

#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Plugins.h"
#include "kit/core/DeviceProfile.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "video/player/AirplayActiveView.h"
#include "video/player/VideoPlayerFixWidthHeightSubView.h"

using namespace Qt::StringLiterals;

namespace {

// Shared styling for the two time labels on the control bar: white, centred 14-point text on a
// clear background.
kit::Label *timeLabel(QWidget *parent)
{
    auto *label = new kit::Label(parent);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::white);
    label->setFont(kit::font(u"DINRoundCompPro"_s, 14));
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

kit::Button *barButton(const QString &image, QWidget *parent)
{
    auto *button = new kit::Button(parent);
    button->setImageNamed(image);
    button->setShowsTouchWhenHighlighted(true);
    return button;
}

// Height of the label's current text in its own font, used to centre one line vertically inside
// the 40-point bar.
double textLineHeight(const kit::Label *label)
{
    return kit::textSize(label->text(), label->font()).height();
}

// A moment after the app's first content: the UI thread is then the user's reading time.
constexpr double kReadyDelay = 1.0;

// The first player view reads its pictures and draws its texts and controls for the first time: done
// with a view of its own, once, while the user reads the first cards, rather than between a tap and
// the first frame.
void readyThePlayerView()
{
    kit::after(kReadyDelay, [] {
        // A local view at a typical 320×185 size. setPlayer(nullptr) goes through the same path as
        // a real player, so the control bar is part of the drawn view. The view is destroyed when
        // the lambda returns.
        VideoPlayerView view(QRectF(0, 0, 320, 185));
        view.setPlayer(nullptr);
        view.currentPositionLabel()->setText(u"00:00 "_s);
        view.timeLeftLabel()->setText(u"00:00"_s);
        view.activityIndicator()->startAnimating();
        // Rendering to a pixmap forces the fonts, images and layout to load; the pixmap itself is
        // discarded.
        view.grab();
    });
}

// Runs during static initialisation of this file; the comma expression turns the void registration
// call into a bool constant.
[[maybe_unused]] const bool registered = (kit::registerPreload(&readyThePlayerView), true);

} // namespace

VideoPlayerView::VideoPlayerView(const QRectF &frame, QWidget *parent) : kit::View(frame, parent)
{
    // Created first, so every later sibling stacks above the video.
    m_fixWidthHeightSubView = new VideoPlayerFixWidthHeightSubView(frame, this);

    // Starts with an empty frame and stays hidden; layoutSubviews gives it its size.
    m_airplayIsActiveView = new AirplayActiveView(QRectF(), this);
    m_airplayIsActiveView->setHidden(true);

    m_titleLabel = new kit::Label(this);
    m_titleLabel->setFont(kit::font(u"Forza-Medium"_s, 16));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setLineBreakMode(kit::LineBreakMode::WordWrap);

    // Made here, shown by setPlayer.
    m_playerControlBar = new kit::View;
    // Without a parent the bar is neither shown nor stacked until setPlayer adds it.
    m_playerControlBar->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8));

    m_progressView = new kit::ProgressView(m_playerControlBar);
    m_progressView->setProgressTintColor(QColor(31, 31, 31));
    m_progressView->setTrackTintColor(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));

    m_videoScrubber = new kit::Slider(m_playerControlBar);
    m_videoScrubber->setMinimumTrackTintColor(Qt::red);
    // Only systems below version 7 replace the scrubber's unfilled track image; the progress view
    // sits under the scrubber's track (see layoutSubviews).
    if (kit::DeviceProfile::current().systemVersion < 7)
        m_videoScrubber->setMaximumTrackImage(kit::Bundle::mainBundle().image(u"transparentBar"_s));
    m_videoScrubber->setThumbTintColor(Qt::white);

    m_volumeView = new kit::media::VolumeView(m_playerControlBar);
    m_volumeView->setShowsRouteButton(true);
    m_volumeView->setShowsVolumeSlider(false);

    m_currentPositionLabel = timeLabel(m_playerControlBar);
    m_timeLeftLabel = timeLabel(m_playerControlBar);
    // The time-left text may shrink to fit its fixed 59-point slot.
    m_timeLeftLabel->setAdjustsFontSizeToFitWidth(true);

    m_playPauseButton = barButton(u"play-button"_s, m_playerControlBar);
    m_fullScreenButton = barButton(u"fullscreen-button"_s, m_playerControlBar);

    m_activityIndicator = new kit::ActivityIndicator(kit::ActivityIndicator::Style::WhiteLarge, this);
    m_activityIndicator->sizeToFit();

    m_shareButton = barButton(u"share-button"_s, this);

    layoutSubviews();
}

VideoPlayerView::~VideoPlayerView()
{
    // Still ours while no player has shown it.
    if (!m_playerControlBar->parent())
        delete m_playerControlBar;
}

void VideoPlayerView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    layoutSubviews();
}

void VideoPlayerView::setFullscreen(bool fullscreen)
{
    // A repeated value returns early, so no relayout and no reset of the autoresizing mask.
    if (fullscreen == m_fullscreen)
        return;
    m_fullscreen = fullscreen;
    layoutSubviews();
}

void VideoPlayerView::setPlayer(kit::media::Player *player)
{
    m_fixWidthHeightSubView->setPlayer(player);
    m_airplayIsActiveView->setHidden(true);
    // Called on every setPlayer; raise keeps the bar above the video and the cover after each new
    // player.
    addSubview(m_playerControlBar);
    m_playerControlBar->show();
    m_playerControlBar->raise();
}

void VideoPlayerView::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    // In full screen the view stretches with its parent; otherwise it keeps a fixed size.
    kit::setAutoresizingMask(this, m_fullscreen ? (kit::FlexibleWidth | kit::FlexibleHeight) : kit::AutoresizingNone);

    m_fixWidthHeightSubView->setFrame(QRectF(0, 0, w, h));
    m_titleLabel->setFrame(QRectF(0, 0, w, kit::textHeight(m_titleLabel->text(), m_titleLabel->font(), w)));
    const double twoLines = kit::textHeight(u"M\nM"_s, m_titleLabel->font(), w);
    // Outside full screen the cover stops two title lines short of the bottom.
    m_airplayIsActiveView->setFrame(QRectF(0, 0, w, m_fullscreen ? h : h - twoLines));
    const QSizeF share = m_shareButton->image().deviceIndependentSize();
    m_shareButton->setFrame(QRectF(w - share.width(), 0, share.width(), share.height()));
    // The bar sits along the bottom edge: at h = 185 its top is at y = 145.
    m_playerControlBar->setFrame(QRectF(0, h - kControlBarHeight, w, kControlBarHeight));
    const QSizeF spinner = m_activityIndicator->frame().size();
    // The spinner keeps the size it got from sizeToFit and is only moved to the centre.
    m_activityIndicator->setFrame(QRectF(QPointF((w - spinner.width()) / 2, (h - spinner.height()) / 2), spinner));

    const double bar = kControlBarHeight;
    const double positionHeight = textLineHeight(m_currentPositionLabel);
    // Fixed offsets along the bar; at w = 320 they give position 0–56, scrubber 56–178, time left
    // from 181, play/pause from 239 and full screen 280–320.
    m_currentPositionLabel->setFrame(QRectF(0, (bar - positionHeight) / 2, 56, positionHeight));
    m_videoScrubber->setFrame(QRectF(56, 0, w - 198, bar));
    // The rectangle comes from the scrubber's frame, so it is in the control bar's coordinates and
    // places the load progress exactly under the track.
    m_progressView->setFrame(m_videoScrubber->trackRectForBounds(m_videoScrubber->frame()));
    const double leftHeight = textLineHeight(m_timeLeftLabel);
    m_timeLeftLabel->setFrame(QRectF(w - 139, (bar - leftHeight) / 2, 59, leftHeight));
    m_playPauseButton->setFrame(QRectF(w - 81, 0, 40, 40));
    m_fullScreenButton->setFrame(QRectF(w - 40, 0, 40, 40));
}

void VideoPlayerView::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, so layoutSubviews reads the new bounds.
    kit::View::resizeEvent(event);
    layoutSubviews();
}
