// The play screen's subtitles, their strips and the play statistics.
#include "video/play/MyVideoPlayController.h"

#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/view/Animation.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/play/SubtitleMatcher.h"

using namespace Qt::StringLiterals;

// Null until the subtitle component exists; otherwise whatever list that component holds at the
// moment.
const SubtitleList *MyVideoPlayController::xmlSubArray() const
{
    return m_subtitles ? m_subtitles->list() : nullptr;
}

void MyVideoPlayController::waitForSubtitleMatches()
{
    m_subtitles->waitForDone();
}

// Before fetching, the label, the published subtitles and any earlier request are reset. A
// previous video's subtitles therefore can't stay on screen. An earlier reply also can't publish
// over this video's subtitles.
void MyVideoPlayController::getVideoSubtitles()
{
    m_subTitleLabel->setText(QString());
    m_subtitles->publish(std::nullopt);
    m_subtitleRequest.cancel();
    // A video without subtitles has no file to fail.
    const QString infoFile = kit::stringValue(m_videoInfoDict.value(u"infoFile"_s));
    if (infoFile.isEmpty())
        return;
    // On success the raw XML goes to publishFile. On any HTTP error, only a two-second toast shows
    // at the bottom, and the subtitles stay empty from the reset above.
    m_subtitleRequest = VideoPlayerViewRequestModel::requestVideoSubtitlesWithInfoFile(
        this, infoFile, [this](const QByteArray &xml) { m_subtitles->publishFile(xml); },
        [this](const kit::http::Error &) {
            kit::Toast::show(view(), u"加载字幕失败"_s, 2.0, kit::Toast::Position::Bottom);
        });
}

void MyVideoPlayController::sendVideoPlaybackInfo()
{
    // Both handlers are empty, so the outcome of the send is ignored.
    VideoPlayerViewRequestModel::requestSendPlaybackInfoWithVideoInfo(this, m_videoInfoDict, {}, {});
}

// Matched on the subtitle worker; the result comes back on the main queue.
void MyVideoPlayController::updateCurrentPlayingTime(double seconds)
{
    // The time is only posted here. The matching result reaches applySubtitleMatch later.
    m_subtitles->post(seconds);
}

void MyVideoPlayController::applySubtitleMatch(const SubtitleMatch &match)
{
    // Any kind other than Show and Clear leaves both strips as they were.
    if (match.kind == SubtitleMatch::Kind::Show)
        showSubtitle(match.text);
    else if (match.kind == SubtitleMatch::Kind::Clear)
        clearSubtitle();
}

void MyVideoPlayController::showSubtitle(const QString &text)
{
    // The full-screen strip and the label below the video always change together, so they show the
    // same line.
    m_fullScreenStrip->show(text);
    m_subTitleLabel->setText(text);
    m_subTitleView->setHidden(false);
}

void MyVideoPlayController::clearSubtitle()
{
    m_fullScreenStrip->clear();
    m_subTitleLabel->setText(QString());
    m_subTitleView->setHidden(true);
}

QWidget *MyVideoPlayController::fullScreenSubTitleView()
{
    return m_fullScreenStrip->view();
}

void MyVideoPlayController::videoPlayViewHideCotroller(const kit::Notification &)
{
    // With the controls hidden, the strip sits flush with the bottom of m_topView. For example, a
    // height of 200 and a strip of 30 give y = 170.
    moveSubTitleView(m_topView->bounds().height() - m_subTitleView->frame().height());
    m_fullScreenStrip->followControls(false, m_videoPlayerViewController, m_isPlayViewFullScreen);
}

void MyVideoPlayController::videoPlayViewShowCotroller(const kit::Notification &)
{
    // With the controls shown, the strip is lifted a further kControlBarClearance above that
    // position.
    moveSubTitleView(m_topView->bounds().height() - kControlBarClearance - m_subTitleView->frame().height());
    m_fullScreenStrip->followControls(true, m_videoPlayerViewController, m_isPlayViewFullScreen);
}

// The strip below the video follows the control bar as the full-screen one does.
void MyVideoPlayController::moveSubTitleView(double y)
{
    // A weak pointer, so the animation block does nothing if the view is destroyed before it runs.
    const QPointer<kit::View> below = m_subTitleView;
    kit::Animation::animate(this, kStripAnimationDuration, [below, y] {
        if (below)
            below->setFrame(QRectF(QPointF(below->frame().x(), y), below->frame().size()));
    });
}
