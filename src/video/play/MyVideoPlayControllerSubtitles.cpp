// The play screen's subtitles, their strips and the play statistics.
#include "video/play/MyVideoPlayController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/play/SubtitleMatcher.h"

using namespace Qt::StringLiterals;

const SubtitleList *MyVideoPlayController::xmlSubArray() const
{
    return m_subtitles ? m_subtitles->list() : nullptr;
}

void MyVideoPlayController::waitForSubtitleMatches()
{
    m_subtitles->waitForDone();
}

void MyVideoPlayController::getVideoSubtitles()
{
    m_subTitleLabel->setText(QString());
    m_subtitles->publish(std::nullopt);
    m_subtitleRequest.cancel();
    // A video without subtitles has no file to fail.
    const QString infoFile = kit::stringValue(m_videoInfoDict.value(u"infoFile"_s));
    if (infoFile.isEmpty())
        return;
    m_subtitleRequest = VideoPlayerViewRequestModel::requestVideoSubtitlesWithInfoFile(
        this, infoFile, [this](const QByteArray &xml) { m_subtitles->publishFile(xml); },
        [this](const kit::http::Error &) {
            kit::Toast::show(view(), u"加载字幕失败"_s, 2.0, kit::Toast::Position::Bottom);
        });
}

void MyVideoPlayController::sendVideoPlaybackInfo()
{
    VideoPlayerViewRequestModel::requestSendPlaybackInfoWithVideoInfo(this, m_videoInfoDict, {}, {});
}

// Matched on the subtitle worker; the result comes back on the main queue.
void MyVideoPlayController::updateCurrentPlayingTime(double seconds)
{
    m_subtitles->post(seconds);
}

void MyVideoPlayController::applySubtitleMatch(const SubtitleMatch &match)
{
    if (match.kind == SubtitleMatch::Kind::Show)
        showSubtitle(match.text);
    else if (match.kind == SubtitleMatch::Kind::Clear)
        clearSubtitle();
}

void MyVideoPlayController::showSubtitle(const QString &text)
{
    m_subText = text;
    if (m_subLabelForFullScreen)
        m_subLabelForFullScreen->setText(text);
    if (m_subViewForFullScreen)
        m_subViewForFullScreen->setHidden(false);
    m_subTitleLabel->setText(text);
    m_subTitleView->setHidden(false);
}

void MyVideoPlayController::clearSubtitle()
{
    m_subText = QString();
    if (m_subLabelForFullScreen)
        m_subLabelForFullScreen->setText(QString());
    m_subTitleLabel->setText(QString());
    if (m_subViewForFullScreen)
        m_subViewForFullScreen->setHidden(true);
    m_subTitleView->setHidden(true);
}

// Made on the first call; the full-screen screen takes it into its view, and it goes with that
// screen, so a later kit gets a new one.
QWidget *MyVideoPlayController::fullScreenSubTitleView()
{
    if (m_subViewForFullScreen)
        return m_subViewForFullScreen;
    const FullScreenSubtitleStrip strip = FullScreenSubtitleStrip::make(m_subText);
    strip.view->setHidden(m_subText.isNull());
    m_subViewForFullScreen = strip.view;
    m_subLabelForFullScreen = strip.label;
    return strip.view;
}

void MyVideoPlayController::videoPlayViewHideCotroller(const kit::Notification &)
{
    moveStrips(m_topView->bounds().height() - m_subTitleView->frame().height(), kFullScreenStripHeight, true);
}

void MyVideoPlayController::videoPlayViewShowCotroller(const kit::Notification &)
{
    moveStrips(m_topView->bounds().height() - kControlBarClearance - m_subTitleView->frame().height(),
               kFullScreenControlBarHeight + kFullScreenStripHeight, false);
}

void MyVideoPlayController::moveStrips(double subTitleViewY, double fromFullScreenBottom, bool statusBarHidden)
{
    const QPointer<kit::View> below = m_subTitleView;
    const QPointer<kit::View> over = m_subViewForFullScreen;
    const double overY = FullScreenSubtitleStrip::topIn(m_videoPlayerViewController, fromFullScreenBottom);
    kit::Animation::animate(this, kStripAnimationDuration, [below, over, subTitleViewY, overY] {
        if (below)
            below->setFrame(QRectF(QPointF(below->frame().x(), subTitleViewY), below->frame().size()));
        if (over)
            over->setFrame(QRectF(QPointF(over->frame().x(), overY), over->frame().size()));
    });
    if (m_isPlayViewFullScreen && kit::DeviceProfile::current().systemVersion >= 7)
        if (kit::Window *window = kit::Window::keyWindow())
            window->setStatusBarHidden(statusBarHidden);
}
