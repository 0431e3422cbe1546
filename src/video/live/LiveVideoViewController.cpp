/*
 * Runs the live screen. loadView builds the black player area, the comment table and its header,
 * and hands the table to a CommentList and a CommentBar. viewDidLoad wires the table's callbacks,
 * which forward to the CommentList, then starts the comments, the stream and the detail request
 * together. Each playback start takes two async hops and rechecks m_isQuit, so a screen that has
 * begun to disappear starts nothing. m_isPlayingBeforeDisapear and m_isPlayingFullScreenBack
 * decide whether viewWillAppear restarts the stream or is only returning from full screen.
 */
#include "video/live/LiveVideoViewController.h"

#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Window.h"
#include "kit/view/Fonts.h"
#include "shell/NetworkNotice.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/api/WatchHistory.h"
#include "video/comments/CommentBar.h"
#include "video/comments/FullScreenSubtitleStrip.h"
#include "video/player/VideoPlayerView.h"

#include <QEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

LiveVideoViewController::LiveVideoViewController(QObject *parent) : UserNavViewController(parent)
{
    // The gate reads the player through the QPointer on each call, so it sees null once
    // stopPlaybackVideo has deleted the player, or the new player after a restart.
    m_loginGate = new PlaybackLoginGate(this, [this] { return m_videoPlayerViewController.data(); });
    m_fullScreenStrip = new FullScreenSubtitleStrip(this);
}

LiveVideoViewController::~LiveVideoViewController()
{
    // The table is left holding no pointer to this screen while the rest is torn down.
    if (m_rootTableView) {
        m_rootTableView->setDataSource(nullptr);
        m_rootTableView->setDelegate(nullptr);
    }
    stopPlaybackVideo();
    // Taken out of the view for the table, which owns it once it asked for it.
    if (m_headerView && !m_headerView->parentWidget())
        delete m_headerView;
}

// The scene: the player area on top, the comments below it and the comment bar at the bottom.
void LiveVideoViewController::loadView()
{
    UserNavViewController::loadView();
    kit::View *root = view();
    const QRectF bounds = root->bounds();
    const double width = bounds.width();

    m_topView = new kit::View(playerFrame());
    m_topView->setBackgroundColor(Qt::black);
    root->addSubview(m_topView);
    m_videoPauseView = new kit::Button(QRectF(0, 0, width, playerFrame().height()), m_topView);
    m_videoPauseView->setBackgroundColor(Qt::black);
    m_videoThumbImageView = new kit::ImageView(QRectF(0, 0, width, playerFrame().height()), m_videoPauseView);
    m_videoThumbImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);

    // The table takes the height that the player and the comment bar leave: the view's height
    // minus 185 for the player, minus CommentBar::height.
    m_rootTableView = new kit::TableView(QRectF(0, playerFrame().height(), width,
                                                bounds.height() - playerFrame().height() - CommentBar::height));
    m_rootTableView->setBackgroundColor(Qt::white);
    root->addSubview(m_rootTableView);

    // Made inside the root so that it exists at load. viewDidLoad takes it out again so the table
    // can use it as its section header.
    m_headerView = new kit::View(QRectF(0, 0, width, sectionHeaderHeight), root);
    m_headerView->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));
    auto *headerTitle = new kit::Label(QRectF(10, 0, 200, sectionHeaderHeight), m_headerView);
    headerTitle->setText(u"直播评论"_s);
    headerTitle->setFont(kit::boldSystemFont(14));
    headerTitle->setTextColor(QColor(0x55, 0x55, 0x55));

    m_comments = new CommentList(this, m_rootTableView,
                                 {.retryFailedPages = false, .emptyFirstPageKeepsPosted = true, .noteOffset = 50});
    m_commentBar = new CommentBar(
        this, m_comments, m_loginGate,
        [this]() -> std::optional<QVariantMap> {
            // Before the detail has arrived, the bar gets nullopt.
            return m_hasVideoInfo ? std::optional<QVariantMap>(m_videoInfoDict) : std::nullopt;
        },
        {.sendsAnalytics = false});

    root->installEventFilter(this);
}

bool LiveVideoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutScreen();
    return UserNavViewController::eventFilter(watched, event);
}

// The list follows the screen's height (the bar places itself).
void LiveVideoViewController::layoutScreen()
{
    // Returns when loadView has not built the table yet; the other views do not exist then either.
    if (!m_rootTableView)
        return;
    const QRectF bounds = view()->bounds();
    const double top = playerFrame().height();
    m_topView->setFrame(QRectF(0, 0, bounds.width(), top));
    m_rootTableView->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top - CommentBar::height)));
    m_comments->layoutNote();
}

void LiveVideoViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    isNavRightkavelCoinButtonHidden(false);
    setNavRightMoreModel(0);
    setNavRightLastButtonModel(3);

    // Taken out of the view so the table can adopt it when it asks for the section header. The
    // destructor deletes it only if it still has no parent.
    kit::View::removeFromSuperview(m_headerView);
    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
    m_rootTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_rootTableView->setDataSource(this);
    m_rootTableView->setDelegate(this);

    m_comments->setHUD(m_HUD);
    m_comments->setVideoID(m_videoID);

    m_videoPauseView->addTarget(this, &LiveVideoViewController::videoPauseViewTapAction);

    // Its trigger asks for the next comment page; the refresh flag is ignored.
    auto *loadMore = new kit::LoadMoreControl(m_rootTableView);
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] { loadDataSourceWithRefreshFlag(false); });
    layoutScreen();

    m_comments->setPageComment(1);
    loadRequest();

    // Network changes are reported through NetworkNotice as they happen. The current status is
    // checked once right away, since no change may ever arrive.
    m_reachabilityObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::Reachability::changedNotification,
        [this](const kit::Notification &) { checkNetWork(kit::Reachability::instance().status()); });
    checkNetWork(kit::Reachability::instance().status());
}

void LiveVideoViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    // Coming back clears the quit flag, so playback may start again.
    m_isQuit = false;
    m_commentBar->observeKeyboard();
    // After full screen the stream never stopped, so only the flag is cleared. After any other
    // disappearance the stream is started again.
    if (m_isPlayingBeforeDisapear) {
        if (m_isPlayingFullScreenBack)
            m_isPlayingFullScreenBack = false;
        else
            startPlayVideo();
    }
}

void LiveVideoViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    // Set on every disappearance, even when nothing was playing, so every later appearance either
    // restarts the stream or keeps it.
    m_isPlayingBeforeDisapear = true;
    // Going to full screen also makes this screen disappear. The stream and the observers have to
    // survive that, so the teardown below is skipped.
    if (m_videoPlayerViewController && m_videoPlayerViewController->fullScreenModeToggled()) {
        m_isPlayingFullScreenBack = true;
        return;
    }
    m_isQuit = true;
    stopPlaybackVideo();
    // Removes every observer of this screen, the reachability one included. It is added in
    // viewDidLoad, not in viewWillAppear.
    kit::NotificationCenter::defaultCenter().removeObserver(this);
}

void LiveVideoViewController::checkNetWork(kit::Reachability::Status status)
{
    NetworkNotice::checkNetWork(view(), status);
}

void LiveVideoViewController::loadRequest()
{
    m_HUD->show(true);
    m_comments->loadCommentRequest();
    // The stream starts without waiting for the detail, because it does not depend on it.
    startPlayVideo();
    // The detail is requested only while none has arrived, and not after a network failure has
    // marked the connection bad.
    if (!m_hasVideoInfo && !m_isWiFiNoGood) {
        // Owned by nothing: a detail that arrives after the screen has closed still goes into the
        // watch history, so the screen is looked for rather than guarded against.
        QPointer<LiveVideoViewController> self(this);
        VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
            nullptr, m_videoID,
            [self](const QVariant &reply) {
                if (self) {
                    self->detailArrived(reply);
                    return;
                }
                // A list reply carries the detail as its first element; a map reply is the detail
                // itself.
                const QVariant detail = kit::isList(reply) ? kit::valueAt(reply, 0) : reply;
                if (kit::isMap(detail))
                    kit::mainAsync([detail = kit::mapValue(detail)] { WatchHistory::append(detail); });
            },
            kit::guard(this, [this](const kit::http::Error &error) { showRequestError(error); }));
    }
}

void LiveVideoViewController::detailArrived(const QVariant &reply)
{
    m_HUD->hide(true);
    // An empty list means there is no such video, and the user is told so. A list whose first
    // element is not a map changes nothing.
    if (kit::isList(reply)) {
        const QVariantList list = kit::listValue(reply);
        if (list.isEmpty())
            kit::Toast::show(view(), u"没有相关视频信息"_s, 2.0, kit::Toast::Position::Bottom);
        else if (kit::isMap(list.first())) {
            m_videoInfoDict = kit::mapValue(list.first());
            m_hasVideoInfo = true;
        }
    } else if (kit::isMap(reply)) {
        m_videoInfoDict = kit::mapValue(reply);
        m_hasVideoInfo = true;
    }
    // The stream already plays and page 1 of the comments is on its way: neither starts again.
    if (m_hasVideoInfo)
        kit::mainAsync([detail = m_videoInfoDict] { WatchHistory::append(detail); });
}

void LiveVideoViewController::reloadData()
{
    if (m_hasVideoInfo)
        WatchHistory::append(m_videoInfoDict);
}

void LiveVideoViewController::showRequestError(const kit::http::Error &error)
{
    m_HUD->hide(true);
    // Marking the connection bad stops later loadRequest calls from asking again and makes taps on
    // the pause view do nothing.
    m_isWiFiNoGood = true;
    QString text;
    // Connection and timeout failures get fixed texts; any other code shows the error's own
    // description.
    switch (error.code) {
    case kit::http::NotConnectedToInternet:
    case kit::http::CannotConnectToHost:
        text = u"网络连接异常"_s;
        break;
    case kit::http::TimedOut:
        text = u"请求超时"_s;
        break;
    default:
        text = error.description;
        break;
    }
    kit::Toast::show(view(), text, 1.0, kit::Toast::Position::Center);
}

void LiveVideoViewController::loadDataSourceWithRefreshFlag(bool refresh)
{
    Q_UNUSED(refresh)
    m_comments->loadMore();
}

void LiveVideoViewController::startPlayVideo()
{
    // The detail's flv is read and carried along even though playbackVideo ignores it; before the
    // detail arrives it is empty.
    const QString flv = kit::stringValue(m_videoInfoDict.value(u"flv"_s));
    // Hops through the global queue back to the main queue. The quit flag is read only on arrival,
    // so a disappearance in between cancels the start.
    kit::globalAsync([play = kit::guard(this, [this, flv] {
                          if (!m_isQuit)
                              playbackVideo(flv);
                      })] { kit::mainAsync(play); });
}

void LiveVideoViewController::playbackVideo(const QString &url)
{
    Q_UNUSED(url)
    if (m_isQuit)
        return;
    const QUrl streamURL(kit::Settings::instance().string(u"liveStreamURL"_s));
    if (!m_videoPlayerViewController) {
        m_videoPlayerViewController = VideoPlayerKit::videoPlayerWithContainingViewController(this, nullptr, true);
        m_videoPlayerViewController->setParent(this);
        m_videoPlayerViewController->view()->setFrame(playerFrame());
        m_topView->addSubview(m_videoPlayerViewController->view());
        auto &center = kit::NotificationCenter::defaultCenter();
        center.addObserver(this, VideoPlayerKit::willHideControlsNotification, m_videoPlayerViewController.data(),
                           [this](const kit::Notification &note) { videoPlayViewHideCotroller(note); });
        center.addObserver(this, VideoPlayerKit::willShowControlsNotification, m_videoPlayerViewController.data(),
                           [this](const kit::Notification &note) { videoPlayViewShowCotroller(note); });
    }
    // The strip is cleared on each start, so nothing from the previous run stays on screen.
    m_fullScreenStrip->clear();
    VideoPlayerKit *player = m_videoPlayerViewController;
    player->videoPlayerView()->shareButton()->setHidden(true);
    player->setAllowPortraitFullscreen(false);
    player->setShowStaticEndTime(true);
    player->videoPlayerView()->setBackgroundColor(Qt::black);
    player->setFrontViewController(this);
    player->setDelegate(this);

    kit::globalAsync([start = kit::guard(this, [this, streamURL] {
                          // Checked again on arrival: during the hop the screen may have started
                          // leaving, or the player may have been deleted.
                          if (m_isQuit || !m_videoPlayerViewController)
                              return;
                          m_videoPlayerViewController->playVideoWithTitle(QString(), streamURL, QString(), QUrl(), false,
                                                                          false);
                      })] { kit::mainAsync(start); });
}

void LiveVideoViewController::stopPlaybackVideo()
{
    VideoPlayerKit *player = m_videoPlayerViewController;
    if (!player)
        return;
    // The observers are removed before the player is deleted. The pointer is nulled first, so the
    // gate and any pending start see no player.
    player->stopPlayback();
    auto &center = kit::NotificationCenter::defaultCenter();
    center.removeObserver(this, VideoPlayerKit::willHideControlsNotification);
    center.removeObserver(this, VideoPlayerKit::willShowControlsNotification);
    m_videoPlayerViewController = nullptr;
    delete player;
}

void LiveVideoViewController::trackEvent(const QString &event, const QString &videoID, const QString &title)
{
    Q_UNUSED(videoID)
    Q_UNUSED(title)
    if (event == u"Video Start"_s || event == u"Video Live Start"_s) {
        if (m_videoPlayerViewController)
            m_videoPlayerViewController->videoPlayerView()->videoScrubber()->setValue(0);
    } else if (event == u"Video Complete"_s) {
        m_fullScreenStrip->hide();
    }
}

void LiveVideoViewController::updateCurrentPlayingTime(double seconds)
{
    // No subtitles here: the position is not needed.
    Q_UNUSED(seconds)
}

// This screen never gives the strip a text.
QWidget *LiveVideoViewController::fullScreenSubTitleView()
{
    return m_fullScreenStrip->view();
}

void LiveVideoViewController::setFullScreenToggled(bool toggled)
{
    m_isPlayViewFullScreen = toggled;
    // Entering full screen only records the flag. Leaving it also brings back the status bar and
    // puts the player back in the screen.
    if (toggled)
        return;
    if (kit::Window *window = kit::Window::keyWindow())
        window->setStatusBarHidden(false);
    // Waits 0.33 seconds, then moves the player's view back into the top view at the fixed frame.
    // The checks cover a player or top view that went away in that time.
    kit::after(this, 0.33, [this] {
        VideoPlayerKit *player = m_videoPlayerViewController;
        if (!player || !m_topView)
            return;
        kit::View::removeFromSuperview(player->view());
        player->view()->setFrame(playerFrame());
        m_topView->addSubview(player->view());
    });
}

void LiveVideoViewController::videoPlayViewHideCotroller(const kit::Notification &)
{
    m_fullScreenStrip->followControls(false, m_videoPlayerViewController, m_isPlayViewFullScreen);
}

void LiveVideoViewController::videoPlayViewShowCotroller(const kit::Notification &)
{
    m_fullScreenStrip->followControls(true, m_videoPlayerViewController, m_isPlayViewFullScreen);
}

void LiveVideoViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true, kit::guard(this, [this] { stopPlaybackVideo(); }));
}

void LiveVideoViewController::toPushNav(kit::Button *sender)
{
    if (sender)
        pushForBarButton(sender->tag());
}

void LiveVideoViewController::videoPauseViewTapAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_isWiFiNoGood)
        return;
    if (kit::Reachability::instance().status() == kit::Reachability::Status::WiFi)
        kit::mainAsync(this, [this] { startPlayVideo(); });
}

// ---- comments

int LiveVideoViewController::numberOfRowsInSection(kit::TableView *, int)
{
    // Every row question is forwarded to the CommentList, which owns the rows.
    return m_comments->numberOfRows();
}

double LiveVideoViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    return m_comments->heightForRow(indexPath.row);
}

double LiveVideoViewController::heightForHeaderInSection(kit::TableView *, int)
{
    return sectionHeaderHeight;
}

QWidget *LiveVideoViewController::viewForHeaderInSection(kit::TableView *, int)
{
    return m_headerView;
}

kit::TableViewCell *LiveVideoViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                   const kit::IndexPath &indexPath)
{
    return m_comments->cellForRow(tableView, indexPath.row);
}

void LiveVideoViewController::didSelectRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    m_comments->didSelectRow(indexPath.row);
}

void LiveVideoViewController::scrollViewDidScroll(kit::ScrollView *scrollView)
{
    // Bouncing is allowed only once the list is scrolled below its top, so it does not bounce down
    // past its first row.
    scrollView->setBounces(scrollView->contentOffset().y() > 0);
}
