// The play screen's flowers, follow, report, the uploader's card and the related videos.
#include "video/play/MyVideoPlayController.h"

#include "common/KXCommon.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "kit/services/Analytics.h"
#include "kit/text/Keyboard.h"
#include "net/SiteReply.h"
#include "user/UserInfo.h"
#include "video/api/FollowReplyText.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/play/NavigationBarHiddenSetting.h"
#include "video/play/PlayLog.h"
#include "video/comments/UserCard.h"
#include "video/play/SendFlowerAlertViewController.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More than any video gets; keeps a reply's number from overflowing the count.
constexpr qint64 kMaximumFlowersAtOnce = 1000000000;

} // namespace

qint64 MyVideoPlayController::flowerIncrement(const QVariant &reply, const QVariant &gameid)
{
    // The count used comes from the reply's data.useNum, held between 0 and kMaximumFlowersAtOnce,
    // not from the number the user chose.
    qint64 count = std::clamp<qint64>(kit::intValue(kit::valueAtPath(reply, {u"data"_s, u"useNum"_s})), 0,
                                      kMaximumFlowersAtOnce);
    // An isTfans of 1 doubles the count, and either of two game ids doubles it again. For example,
    // useNum 5 with isTfans 1 and gameid 853 gives 20; the largest result, 4×10⁹, fits a qint64.
    if (kit::intValue(kit::valueAt(reply, u"isTfans"_s)) == 1)
        count *= 2;
    const qint64 game = kit::intValue(gameid);
    if (game == 52350 || game == 853)
        count *= 2;
    return count;
}

QString MyVideoPlayController::flowerFailureText(qint64 code)
{
    switch (code) {
    case 7500:
        return u"  你的鲜花数不足了哦"_s;
    case 7501:
        return u"你的鲜花道具已经过期了哦"_s;
    case 7505:
        return u"  你还没有鲜花道具呢"_s;
    case 7506:
        return u"不能给自己的作品送鲜花哦"_s;
    // Unknown codes yield an empty string, so flowersArrived falls back to the site's own message.
    default:
        return {};
    }
}

SendFlowerAlertViewController *MyVideoPlayController::alertViewController() const
{
    return m_alertViewController;
}

void MyVideoPlayController::showCount(kit::Label *label, const QString &name, qint64 count)
{
    label->setText(countText(name, count));
    // The frame is refreshed after every count change.
    refreshClickFlowerFansFrame();
}

// Flowers.

void MyVideoPlayController::sendFlowerButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (UserInfo::sharedInfo().didLogin()) {
        showSendFlowerAlertView();
        return;
    }
    // A logged-out user goes through the login gate first, and the picker opens only if the login
    // succeeds.
    NavigationBarHiddenSetting::sharedHiddenSetting().setBarHidden(true);
    m_loginGate->present(kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone)),
                       [this] { showSendFlowerAlertView(); });
}

void MyVideoPlayController::showSendFlowerAlertView()
{
    const QString flower = UserInfo::sharedInfo().flower();
    // Only a known zero blocks the picker; an unknown (null) flower count lets it open.
    if (!flower.isNull() && kit::intValue(flower) == 0) {
        kit::Banner::show(view(), kit::Banner::Type::Warning, u"  你可用的鲜花为0哦"_s, {}, 2.0);
        return;
    }
    kit::endEditing(view());
    // The picker is built once, parented to this controller, and reused. Its confirm handler is
    // wrapped with kit::guard on this.
    if (!m_alertViewController) {
        auto *picker = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone))
                           .instantiateAs<SendFlowerAlertViewController>(scenes::SendFlowerAlertViewController);
        picker->setParent(this);
        picker->confirmHandler = kit::guard(this, [this](int count) { requestForSendFlower(count); });
        m_alertViewController = picker;
    }
    kit::ViewController *host = navigationController();
    // The picker covers the navigation controller's whole view when there is one, and otherwise
    // this screen's view.
    kit::View *over = host ? host->view() : view();
    m_alertViewController->view()->setFrame(over->bounds());
    over->addSubview(m_alertViewController->view());
    m_alertViewController->view()->show();
    m_alertViewController->showAlertView();
}

void MyVideoPlayController::requestForSendFlower(int count)
{
    // Without a detail the flowers would name no video.
    if (!m_hasVideoInfo)
        return;
    // The flower count from before the request is passed to flowersSpent together with the count
    // sent.
    const QString flowerBefore = UserInfo::sharedInfo().flower();
    VideoPlayerViewRequestModel::requestSendFlower(
        this, count, m_videoInfoDict,
        [this, count, flowerBefore](const QVariant &reply) { flowersArrived(reply, count, flowerBefore); },
        // The video stays: a lost connection is no reason to close it.
        [this](const kit::http::Error &error) {
            kit::Banner::show(view(), kit::Banner::Type::Error, KXCommon::errorBannerTitle(error.code, error.description),
                              {}, 1.5);
        });
}

void MyVideoPlayController::flowersArrived(const QVariant &reply, int count, const QString &flowerBefore)
{
    const SiteReply read(reply);
    if (read.ok()) {
        kit::Analytics::event(u"user_send_flower"_s, {{u"bid"_s, UserInfo::sharedInfo().bid()}});
        kit::Banner::show(view(), kit::Banner::Type::Success, u"  赠送鲜花成功"_s, {}, 1.5);
        UserInfo::sharedInfo().flowersSpent(count, flowerBefore);
        // The displayed count grows by what the reply reports, after the doublings in
        // flowerIncrement, and is bumped on the main queue.
        const qint64 increment = flowerIncrement(reply, m_videoInfoDict.value(u"gameid"_s));
        kit::mainAsync(this, [this, increment] {
            m_videoLocalFlower += increment;
            showCount(m_flowerCountLabel, u"鲜花"_s, m_videoLocalFlower);
        });
        return;
    }
    // The text is chosen from the known failure code first, then the site's message, then a fixed
    // line.
    QString text = read.code() ? flowerFailureText(*read.code()) : QString();
    if (text.isEmpty())
        text = read.message();
    if (text.isEmpty())
        text = u"赠送鲜花失败"_s;
    kit::Banner::show(view(), kit::Banner::Type::Error, text, {}, 1.5);
}

// Follow.

void MyVideoPlayController::GOaddFans(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (UserInfo::sharedInfo().didLogin()) {
        requestForFansTA();
        return;
    }
    m_loginGate->present(kit::Storyboard::main(), [this] { requestForFansTA(); });
}

void MyVideoPlayController::requestForFansTA()
{
    const QVariant bid = m_videoInfoDict.value(u"bid"_s);
    // With no details, or an uploader id that is not digits-only, the request is only logged and
    // never sent.
    if (!m_hasVideoInfo || !VideoPlayerViewRequestModel::isDigitsId(bid)) {
        qCWarning(lcPlay) << "a follow without an uploader id was not sent";
        return;
    }
    const QString nickname = kit::stringValue(m_videoInfoDict.value(u"nickname"_s));
    VideoPlayerViewRequestModel::requestFollowTA(
        this, bid,
        [this, bid, nickname](const QVariant &reply) {
            const SiteReply read(reply);
            const bool followed = read.ok();
            QString text = followReplyText(read, nickname);
            // A refusal without words is still told.
            if (text.isEmpty())
                text = u"加入粉丝失败"_s;
            kit::Toast::show(view(), text, 2.0, kit::Toast::Position::Center);
            // Only a confirmed follow bumps the local fans count; a refusal stops after its toast.
            if (!followed)
                return;
            kit::Analytics::event(u"user_follow"_s,
                                  {{u"bid"_s, UserInfo::sharedInfo().bid()}, {u"TA_bid"_s, kit::describe(bid)}});
            kit::mainAsync(this, [this] {
                ++m_userLocalFans;
                showCount(m_fansCountLabel, u"粉丝"_s, m_userLocalFans);
            });
        },
        [this](const kit::http::Error &error) {
            kit::Toast::show(view(), KXCommon::errorBannerTitle(error.code, error.description), 2.0,
                             kit::Toast::Position::Center);
        });
}

// Report, card.

void MyVideoPlayController::reportVideoAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    VideoPlayerViewRequestModel::requestReportVideoWithVideoId(
        this, m_videoID,
        [this](const QVariant &reply) {
            // Only a site code of exactly 1 counts as reported; any other reply shows failure.
            const bool reported = SiteReply(reply).code() == 1;
            kit::Toast::show(view(), reported ? u"举报成功"_s : u"举报失败"_s, 1.0, kit::Toast::Position::Center);
        },
        [this](const kit::http::Error &) {
            kit::Toast::show(view(), u"举报失败"_s, 1.0, kit::Toast::Position::Center);
        });
}

void MyVideoPlayController::showUserList(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (!m_hasVideoInfo)
        return;
    UserCard::open(this, m_videoInfoDict.value(u"bid"_s), kit::stringValue(m_videoInfoDict.value(u"nickname"_s)));
}

// Related videos.

void MyVideoPlayController::loadMoreRelateVideo()
{
    // A fresh load resets the retry state before asking.
    m_relatedRetry.reset();
    requestRelated();
}

void MyVideoPlayController::requestRelated()
{
    // Cancelling both the pending retry and the request in flight leaves only one related request
    // live.
    m_relatedRetry.cancel();
    m_relatedRequest.cancel();
    m_relatedRequest = VideoPlayerViewRequestModel::requestMoreRelatedVideoWithVideoId(
        this, m_videoID, m_gameID,
        [this](const QVariant &reply) {
            m_relatedRetry.reset();
            m_HUD->hide(true);
            const QVariantList videos = kit::listValue(kit::valueAt(reply, u"video"_s));
            // An empty reply leaves the current related list in place.
            if (videos.isEmpty()) {
                kit::Toast::show(view(), u"到底啦！"_s, 2.0, kit::Toast::Position::Bottom);
                return;
            }
            // Each reply replaces the related list rather than appending to it.
            m_moreRelatedArray = videos;
            kit::mainAsync(this, [this] {
                // The table is reloaded only while it shows the related list, not the comments.
                if (!m_comments->isShown())
                    m_rootTableView->reloadData();
            });
        },
        [this](const kit::http::Error &) {
            m_HUD->hide(true);
            kit::Toast::show(view(), u"加载失败"_s, 2.0, kit::Toast::Position::Bottom);
            // Each failure hands the next attempt to m_relatedRetry.
            m_relatedRetry.schedule(this, [this] { requestRelated(); });
        });
}

void MyVideoPlayController::openRelatedVideo(int row)
{
    // The row must be in range and its id digits-only, or nothing happens.
    if (row < 0 || row >= m_moreRelatedArray.size())
        return;
    const QVariant id = kit::valueAt(m_moreRelatedArray.at(row), u"id"_s);
    if (!VideoPlayerViewRequestModel::isDigitsId(id))
        return;
    // Opening a related video stops playback, shows the reply bar, scrolls to the top, and
    // switches the id that the comments and later requests use, with comments restarting at page
    // 1.
    stopPlaybackVideo();
    m_commentBar->replyCommentView()->setHidden(false);
    m_rootTableView->setContentOffset(QPointF(0, 0), true);
    m_videoID = kit::describe(id);
    m_comments->setVideoID(m_videoID);
    m_comments->setPageComment(1);
    // loadRequest runs on the main queue after a hop through the global queue, and is wrapped with
    // kit::guard on this.
    kit::globalAsync([load = kit::guard(this, [this] { loadRequest(); })] { kit::mainAsync(load); });
    selectCommentsTab();
}

// The comments tab of the video being opened: empty until its first page arrives, so that neither
// the last video's comments nor the related rows stand under it meanwhile.
void MyVideoPlayController::selectCommentsTab()
{
    // The selected tab changes only if the header holds a button with the comments tag.
    if (auto *comments = qobject_cast<kit::Button *>(m_headerView->viewWithTag(commentsTabTag)))
        m_selectBtn = comments;
    m_headerViewBg->setImageNamed(u"video_playback_tag_1"_s);
    m_commentBar->replyCommentView()->setHidden(false);
    m_comments->setShown(true);
    m_comments->clear();
}
