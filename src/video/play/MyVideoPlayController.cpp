/*
 * Runs the play screen. loadView builds three parts: the black player area, a table whose section
 * header is the uploader's header, and the comment bar. viewDidLoad wires the targets, registers
 * the cells and asks for the video's detail. A reply that usableDetail accepts is kept in
 * m_videoInfoDict. reloadData then records it in the watch history, fills the header, starts
 * playback through a player kit made on first use, and loads the subtitles and both tabs. The
 * table's data source and delegate calls go to whichever tab shownTab picks from the comment
 * list's shown flag. m_isQUIT and m_fillOnReturn tie the appear and disappear callbacks to the
 * fill, so a detail that lands while the screen is covered waits for viewWillAppear.
 */
#include "video/play/MyVideoPlayController.h"

#include "common/KXCommon.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/core/Plugins.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Window.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/webimage/WebImage.h"
#include "shell/NetworkNotice.h"
#include "video/api/RelativeTime.h"
#include "video/api/VideoPlayLogic.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/api/WatchHistory.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/play/PlayCommentsTab.h"
#include "video/play/PlayLog.h"
#include "video/play/PlayRelatedTab.h"
#include "video/play/RecommendUserCell.h"
#include "video/play/SubtitleMatcher.h"
#include "video/play/UserBadge.h"
#include "video/player/VideoPlayerView.h"

#include <QEvent>
#include <QUrl>

using namespace Qt::StringLiterals;


namespace {

// Shown for 3 s when the paused video is tapped while the connection is not Wi-Fi.
const QString kWiFiLeftNote = u"你刚离开了Wi-Fi，小心流量哦~"_s;
// The name label moves right by this much when the badge shows, so the name at x 58 lands at 72,
// past the 12-wide badge that also starts at 58.
constexpr double kBadgeShift = 14;

QPixmap avatarPlaceholder()
{
    return kit::Bundle::mainBundle().image(u"ios-touxiang.png"_s);
}

// Only from system version 7 is the status bar shown again after leaving full screen; an older
// system leaves it as the player set it.
bool statusBarFollowsPlayer()
{
    return kit::DeviceProfile::current().systemVersion >= 7;
}

// A moment after the app's first content, when the UI thread is the user's reading time.
constexpr double kReadyDelay = 1.0;

// The delay keeps the warm-up off the first second of the app's own content.
void readyThePlayScreen()
{
    kit::after(kReadyDelay, [] { MyVideoPlayController::readyFirstShowing(); });
}

// The comma expression registers the preload during static initialisation; the bool only exists so
// there is something to initialise.
[[maybe_unused]] const bool registered = (kit::registerPreload(&readyThePlayScreen), true);

} // namespace

void MyVideoPlayController::readyFirstShowing()
{
    // A throwaway screen that is destroyed at the end of this function; its destructor deletes the
    // header because the header still has its root view as parent.
    MyVideoPlayController screen;
    screen.loadView(); // not viewDidLoad: nothing is asked of the site
    // m_videoInfoDict is still empty here, so every label gets empty text and the counts read as
    // name plus ":0"; the point is to lay out and draw in these fonts once.
    screen.fillHeader();
    // grab renders the whole view once, which is where the first images and text layouts are made.
    screen.view()->grab();
}

// Pure rules.

std::optional<QVariantMap> MyVideoPlayController::usableDetail(const QVariant &reply)
{
    // A list reply counts only by its first element; an empty list yields a null value and fails
    // the map check below.
    const QVariant candidate = kit::isList(reply) ? kit::valueAt(reply, 0) : reply;
    if (!kit::isMap(candidate))
        return std::nullopt;
    const QVariantMap detail = kit::mapValue(candidate);
    // Both "id" and "flv" must be non-empty; without "flv" there would be nothing to play, so such
    // a reply is treated as a failure.
    if (kit::stringValue(detail.value(u"id"_s)).isEmpty() || kit::stringValue(detail.value(u"flv"_s)).isEmpty())
        return std::nullopt;
    return detail;
}

QString MyVideoPlayController::countText(const QString &name, qint64 count)
{
    // Below the threshold the plain integer is used, e.g. "鲜花:99999".
    if (count < 100000)
        return name + u":"_s + QString::number(count);
    // From 100000 on the count is shown in units of 10000 with one decimal, e.g. 250000 gives
    // "粉丝:25.0万" and 100000 gives "10.0万".
    return name + u":"_s + QString::asprintf("%0.1f", double(float(count) / 10000.0f)) + u"万"_s;
}

QString MyVideoPlayController::badgeImageName(qint64 userType)
{
    return userBadgeImageName(userType);
}

bool MyVideoPlayController::isWebURL(const QUrl &url)
{
    // Requires a host as well as the scheme, so "http:" alone or a relative path is rejected and
    // the caller falls back to a placeholder or does nothing.
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
}

// Life.

MyVideoPlayController::MyVideoPlayController(QObject *parent)
    : UserNavViewController(parent),
      m_commentsTab(std::make_unique<PlayCommentsTab>(this)),
      m_relatedTab(std::make_unique<PlayRelatedTab>(this))
{
    // Matches arrive through the callback into applySubtitleMatch, which updates the strips.
    m_subtitles = new SubtitleMatchQueue([this](const SubtitleMatch &match) { applySubtitleMatch(match); }, this);
    // The gate reads the current player kit through a lambda because the kit is created and
    // deleted over the screen's life.
    m_loginGate = new PlaybackLoginGate(this, [this] { return m_videoPlayerViewController.data(); });
    m_fullScreenStrip = new FullScreenSubtitleStrip(this);
}

MyVideoPlayController::~MyVideoPlayController()
{
    // Deleted first and nulled so nothing later in teardown reaches a dead queue.
    delete m_subtitles;
    m_subtitles = nullptr;
    // The table may outlive this body until Qt deletes children, so its data source and delegate
    // are cleared to stop calls back into a half-destroyed screen.
    if (m_rootTableView) {
        m_rootTableView->setDataSource(nullptr);
        m_rootTableView->setDelegate(nullptr);
    }
    // Stops and deletes the player kit and removes its control notifications.
    stopPlaybackVideo();
    // Taken out of the view for the table, which owns it once it asked for it.
    if (m_headerView && !m_headerView->parentWidget())
        delete m_headerView;
}

// The scene: the player area on top, the table below it and the comment bar at the bottom.
void MyVideoPlayController::loadView()
{
    // The base view must exist before anything is added to it; bounds are read once here and kept
    // up to date later by layoutScreen.
    UserNavViewController::loadView();
    kit::View *root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF bounds = root->bounds();
    const double width = bounds.width();

    // Everything is sized from the fixed 320 x 185 player frame rather than the screen width.
    m_topView = new kit::View(playerFrame());
    m_topView->setBackgroundColor(Qt::black);
    root->addSubview(m_topView);
    // The pause button covers the whole player area; its thumbnail child shows the video's "big"
    // picture until the kit's view is put on top.
    m_videoPauseView = new kit::Button(QRectF(0, 0, width, playerFrame().height()), m_topView);
    m_videoPauseView->setBackgroundColor(Qt::black);
    m_videoThumbImageView = new kit::ImageView(QRectF(0, 0, width, playerFrame().height()), m_videoPauseView);
    m_videoThumbImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_videoThumbImageView->setUserInteractionEnabled(false);

    // The subtitle strip sits 35 above the player bottom to clear the control bar, so with a
    // 30-high strip its top is 185 - 35 - 30 = 120.
    m_subTitleView = new kit::View(QRectF(0, playerFrame().height() - kControlBarClearance - kSubTitleViewHeight, width,
                                          kSubTitleViewHeight),
                                   m_topView);
    m_subTitleView->setBackgroundColor(QColor(0, 0, 0, 102));
    m_subTitleView->setUserInteractionEnabled(false);
    // Hidden until a subtitle match shows text.
    m_subTitleView->setHidden(true);
    m_subTitleLabel = new kit::Label(QRectF(4, 0, width - 8, kSubTitleViewHeight), m_subTitleView);
    m_subTitleLabel->setTextColor(Qt::white);
    m_subTitleLabel->setFont(kit::boldSystemFont(13));
    m_subTitleLabel->setTextAlignment(Qt::AlignHCenter);
    m_subTitleLabel->setNumberOfLines(2);
    m_subTitleLabel->setAdjustsFontSizeToFitWidth(true);
    m_subTitleLabel->setMinimumScaleFactor(0.5);

    // The table starts right under the player and leaves the bar's height free at the bottom.
    m_rootTableView = new kit::TableView(QRectF(0, playerFrame().height(), width,
                                                bounds.height() - playerFrame().height() - kReplyBarHeight));
    m_rootTableView->setBackgroundColor(Qt::white);
    root->addSubview(m_rootTableView);

    buildHeader();
    // Added to the root only so readyFirstShowing draws it; viewDidLoad takes it out again and the
    // table shows it as its section header.
    root->addSubview(m_headerView);
    // The comment list pages through this table; failed pages are retried, and the note about an
    // empty list sits 100 down.
    m_comments = new CommentList(this, m_rootTableView,
                                 {.retryFailedPages = true, .emptyFirstPageKeepsPosted = false, .noteOffset = 100});
    m_commentBar = new CommentBar(
        this, m_comments, m_loginGate,
        [this]() -> std::optional<QVariantMap> {
            // The bar gets the detail only after one was accepted, so it has nothing to attach a
            // comment to before that.
            return m_hasVideoInfo ? std::optional<QVariantMap>(m_videoInfoDict) : std::nullopt;
        },
        {.sendsAnalytics = true});
    // Resizes of the root view reach eventFilter, which calls layoutScreen.
    root->installEventFilter(this);
}

void MyVideoPlayController::buildHeader()
{
    const double width = playerFrame().width();
    // Made without a parent: it is moved between the root view and the table, and the destructor
    // deletes it only while it has no parent.
    m_headerView = new kit::View(QRectF(0, 0, width, kHeaderHeight));
    m_headerView->setBackgroundColor(Qt::white);

    m_userBtn = new kit::Button(QRectF(10, 10, 40, 40), m_headerView);
    m_userBtn->setCornerRadius(20);
    m_userBtn->setClipsToBounds(true);
    m_userBtn->setImage(avatarPlaceholder());

    // The badge shares x 58 with the name; applyUserType moves the name aside when the badge is
    // shown.
    m_userTypeImage = new kit::ImageView(QRectF(58, 14, 12, 12), m_headerView);
    m_userTypeImage->setHidden(true);
    m_userNameLabel = new kit::Label(QRectF(58, 10, 118, 20), m_headerView);
    m_userNameLabel->setFont(kit::boldSystemFont(15));
    m_userNameLabel->setTextColor(QColor(0x33, 0x33, 0x33));

    const QColor countColor(0x88, 0x88, 0x88);
    // The three count labels start at x 58, 128 and 198, each 70 wide; refreshClickFlowerFansFrame
    // later packs them by text width.
    double x = 58;
    for (QPointer<kit::Label> *label : {&m_clickCountLabel, &m_flowerCountLabel, &m_fansCountLabel}) {
        *label = new kit::Label(QRectF(x, 32, 70, 18), m_headerView);
        (*label)->setFont(kit::systemFont(14));
        (*label)->setTextColor(countColor);
        // Advances by the label width so the initial labels touch without overlap.
        x += 70;
    }

    // Read-only and not scrollable, so the 48-high box clips a long description instead of
    // scrolling.
    m_videoDescribe = new kit::TextView(QRectF(5, 54, width - 10, 48), m_headerView);
    m_videoDescribe->setEditable(false);
    m_videoDescribe->setScrollEnabled(false);
    m_videoDescribe->setTextColor(QColor(0x66, 0x66, 0x66));
    m_videoDescribe->setFont(kit::systemFont(13));

    buildHeaderButtons();

    // The tab strip's background image switches between two pictures to mark the selected tab.
    m_headerViewBg = new kit::ImageView(QRectF(0, kHeaderHeight - 36, width, 36), m_headerView);
    m_headerViewBg->setImageNamed(u"video_playback_tag_1"_s);
    const QString titles[] = {u"评论"_s, u"相关视频"_s};
    const int tags[] = {commentsTabTag, relatedTabTag};
    for (int i = 0; i < 2; ++i) {
        // Each tab is half the width, at y 140 - 36 = 104, the bottom of the header.
        auto *tab = new kit::Button(QRectF(i * width / 2, kHeaderHeight - 36, width / 2, 36), m_headerView);
        // The tag is how changeTableView and viewDidLoad tell the two tabs apart.
        tab->setTag(tags[i]);
        tab->setTitle(titles[i]);
        tab->setTitleFont(kit::boldSystemFont(14));
        tab->setTitleColor(QColor(0x44, 0x44, 0x44));
        // Every tap goes to changeTableView, including a tap on the tab already selected.
        tab->addTarget(this, &MyVideoPlayController::changeTableView);
    }
}

// Flowers, follow and report, small outlined buttons right of the uploader's name.
void MyVideoPlayController::buildHeaderButtons()
{
    // The two action buttons share this accent colour; the report button, at index 2, is grey.
    const QColor accent(0xE8, 0x5A, 0x1E);
    const QString titles[] = {u"送花"_s, u"加粉"_s, u"举报"_s};
    // Holds the member pointers so the loop can fill each member in order.
    QPointer<kit::Button> *outlets[] = {&m_sendFlowerButton, &m_addFansButton, &m_reportButton};
    // Right-aligned with a 10 margin: three 36-wide buttons and two 4 gaps give x = 320 - 10 - 108
    // - 8 = 194.
    double x = playerFrame().width() - 10 - 3 * 36 - 2 * 4;
    for (int i = 0; i < 3; ++i) {
        auto *button = new kit::Button(QRectF(x, 8, 36, 22), m_headerView);
        button->setTitle(titles[i]);
        button->setTitleFont(kit::systemFont(12));
        button->setTitleColor(i == 2 ? QColor(0x99, 0x99, 0x99) : accent);
        button->setBorder(0.7, i == 2 ? QColor(0xCC, 0xCC, 0xCC) : accent);
        button->setCornerRadius(3);
        *outlets[i] = button;
        // A 36 width plus a 4 gap, so the buttons start at 194, 234 and 274 and the last ends at
        // 310.
        x += 40;
    }
}

bool MyVideoPlayController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the root view relayout; all events still go on to the base filter.
    if (watched == view() && event->type() == QEvent::Resize)
        layoutScreen();
    return UserNavViewController::eventFilter(watched, event);
}

// The table follows the screen's height (the bar places itself).
void MyVideoPlayController::layoutScreen()
{
    // Resize events can come before loadView has made the table, and then there is nothing to lay
    // out.
    if (!m_rootTableView)
        return;
    const QRectF bounds = view()->bounds();
    const double top = playerFrame().height();
    m_topView->setFrame(QRectF(0, 0, bounds.width(), top));
    // Clamped at zero so a view shorter than player plus bar never gets a negative table height.
    m_rootTableView->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top - kReplyBarHeight)));
    // The empty-list note depends on the table's new frame, so it is placed again after the table.
    m_comments->layoutNote();
}

void MyVideoPlayController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    isNavRightkavelCoinButtonHidden(false);
    setNavRightMoreModel(0);
    setNavRightLastButtonModel(3);

    // From here the header lives in the table through viewForHeaderInSection.
    kit::View::removeFromSuperview(m_headerView);
    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);

    m_rootTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_rootTableView->setDataSource(this);
    m_rootTableView->setDelegate(this);
    m_moreRelatedArray.clear();
    // The comments tab starts selected, matching the first background picture.
    m_selectBtn = qobject_cast<kit::Button *>(m_headerView->viewWithTag(commentsTabTag));
    m_comments->setHUD(m_HUD);
    // The comment list must know the video before the first page is asked for below.
    m_comments->setVideoID(m_videoID);

    m_videoPauseView->addTarget(this, &MyVideoPlayController::videoPauseViewTapAction);
    m_userBtn->addTarget(this, &MyVideoPlayController::showUserList);
    m_sendFlowerButton->addTarget(this, &MyVideoPlayController::sendFlowerButtonAction);
    m_addFansButton->addTarget(this, &MyVideoPlayController::GOaddFans);
    m_reportButton->addTarget(this, &MyVideoPlayController::reportVideoAction);
    m_rootTableView->registerClass<CommentTableViewCell>(CommentTableViewCell::reuseIdentifier);
    m_rootTableView->registerClass<RecommendUserCell>(RecommendUserCell::reuseIdentifier);

    auto *loadMore = new kit::LoadMoreControl(m_rootTableView);
    // Pulling past the bottom asks the shown tab for its next page.
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] { loadDataSourceWithRefreshFlag(false); });
    layoutScreen();

    // Page 1 is set before the detail request so the first fill starts from the beginning.
    m_comments->setPageComment(1);
    loadRequest();

    kit::NotificationCenter::defaultCenter().addObserver(this, kit::Reachability::changedNotification,
                                                         [this](const kit::Notification &note) { changeNetwork(note); });
    // Checked once now, because the observer above only reports later changes.
    checkNetWork(kit::Reachability::instance().status());
}

void MyVideoPlayController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    if (!m_videoTitleString.isEmpty())
        setnavLeftTitleLabel(m_videoTitleString);
    // Cleared before the fill below, because reloadData refuses to fill while m_isQUIT is set.
    m_isQUIT = false;
    m_commentBar->observeKeyboard();
    // Playback had been stopped on disappear unless the kit was full screen, so only the
    // full-screen case continues without a restart.
    if (m_isPlayingBeforeDisapear) {
        if (m_isPlayingFullScreenBack)
            m_isPlayingFullScreenBack = false; // back from full screen: it plays on
        else if (!m_fillOnReturn)
            startPlayVideo();
    }
    // A detail that came while another screen covered this one: the fill starts playback too.
    if (m_fillOnReturn)
        reloadData();
}

// Marks the screen as covered so a detail arriving now waits for viewWillAppear instead of
// filling.
void MyVideoPlayController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavLeftButtonTitleLabelHidden(true);
    m_isQUIT = true;
    m_isPlayingBeforeDisapear = true;
    auto &center = kit::NotificationCenter::defaultCenter();
    // Going full screen also makes this screen disappear; playback and the observers must survive
    // that.
    if (m_videoPlayerViewController && m_videoPlayerViewController->fullScreenModeToggled()) {
        m_isPlayingFullScreenBack = true;
    } else {
        stopPlaybackVideo();
        center.removeObserver(this);
    }
    // While the HUD shows, a request or a start is still in flight; playback stops and observers
    // go even in the full-screen case.
    if (!m_isHUDhidden) {
        stopPlaybackVideo();
        center.removeObserver(this);
    }
}

// Reachability.

void MyVideoPlayController::changeNetwork(const kit::Notification &notification)
{
    Q_UNUSED(notification)
    checkNetWork(kit::Reachability::instance().status());
}

void MyVideoPlayController::checkNetWork(kit::Reachability::Status status)
{
    // The notice is drawn over this screen's view.
    NetworkNotice::checkNetWork(view(), status);
}

// Detail.

void MyVideoPlayController::loadRequest()
{
    // Raised so the HUD stays above views added after it.
    m_HUD->raise();
    m_HUD->show(true);
    m_isHUDhidden = false;
    // Only the newest request's reply is handled; an earlier one is cancelled.
    m_detailRequest.cancel();
    m_detailRequest = VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
        this, m_videoID, [this](const QVariant &reply) { detailArrived(reply); },
        [this](const kit::http::Error &error) {
            m_HUD->hide(true);
            // After a failed detail, taps on the paused video do nothing.
            m_isWiFiNoGood = true;
            showRequestError(error);
        });
}

void MyVideoPlayController::detailArrived(const QVariant &reply)
{
    // Hidden for both outcomes, before the reply is judged.
    m_HUD->hide(true);
    const std::optional<QVariantMap> detail = usableDetail(reply);
    if (!detail) {
        // An error object or an empty list is a failure, not a video to show and remember.
        const QString message = kit::stringValue(kit::valueAt(kit::isList(reply) ? kit::valueAt(reply, 0) : reply, u"msg"_s));
        qCWarning(lcPlay) << "the detail reply of a video carries no video";
        m_isWiFiNoGood = true;
        // Goes through the same toast and close as a network failure.
        showRequestError(kit::http::Error{kit::http::InvalidJson,
                                          message.isEmpty() ? kit::http::errorDescription(kit::http::InvalidJson) : message});
        return;
    }
    m_videoInfoDict = *detail;
    m_hasVideoInfo = true;
    // Kept on its own for the flower count, which doubles for some games.
    m_gameID = m_videoInfoDict.value(u"gameid"_s);
    // Posted to the main queue rather than filled inside the reply callback.
    kit::mainAsync(this, [this] { reloadData(); });
}

void MyVideoPlayController::showRequestError(const kit::http::Error &error)
{
    kit::Toast::show(view(), KXCommon::errorBannerTitle(error.code, error.description), 1.0,
                     kit::Toast::Position::Center);
    m_close.cancel();
    m_close = kit::after(this, kCloseDelay, [this] {
        dismissViewController(true);
        stopPlaybackVideo();
    });
}

// Fill.

void MyVideoPlayController::reloadData()
{
    // Nothing to fill before a detail was accepted.
    if (!m_hasVideoInfo)
        return;
    // Covered by another screen: filled once, when it comes back.
    m_fillOnReturn = m_isQUIT;
    if (m_isQUIT)
        return;
    // A previous video, e.g. one opened from the related tab, is stopped before the new one
    // starts.
    stopPlaybackVideo();
    WatchHistory::append(m_videoInfoDict);
    fillHeader();
    startPlayVideo();
    // Posted so the header and playback start before the subtitle and list requests.
    kit::mainAsync(this, [this] { loadSubtitlesAndLists(); });
}

void MyVideoPlayController::fillHeader()
{
    const QVariantMap &detail = m_videoInfoDict;
    m_videoTitleString = kit::stringValue(detail.value(u"title"_s));
    setnavLeftTitleLabel(m_videoTitleString);
    m_userNameLabel->setText(kit::stringValue(detail.value(u"nickname"_s)));
    // The description reads "(time)-adwords", with the time formatted from "saveTime".
    m_videoDescribe->setText(u"(%1)-%2"_s.arg(stringFrom1970TimeInterval(detail.value(u"saveTime"_s)),
                                               kit::stringValue(detail.value(u"adwords"_s))));

    const QUrl avatar(kit::stringValue(detail.value(u"userPic"_s)));
    if (isWebURL(avatar))
        kit::setImageWithURL(m_userBtn, avatar, avatarPlaceholder());
    else
        m_userBtn->setImage(avatarPlaceholder());
    // Called again on each fill, so the badge and name shift follow the new uploader.
    applyUserType(kit::intValue(detail.value(u"userType"_s)));
    const QUrl thumbnail(kit::stringValue(detail.value(u"big"_s)));
    if (isWebURL(thumbnail))
        kit::setImageWithURL(m_videoThumbImageView, thumbnail);
    else
        m_videoThumbImageView->setImage(QPixmap());

    m_clickCountLabel->setText(countText(u"人气"_s, kit::intValue(detail.value(u"click"_s))));
    m_videoLocalFlower = kit::intValue(detail.value(u"flower"_s));
    m_flowerCountLabel->setText(countText(u"鲜花"_s, m_videoLocalFlower));
    m_userLocalFans = kit::intValue(detail.value(u"fansCount"_s));
    m_fansCountLabel->setText(countText(u"粉丝"_s, m_userLocalFans));
    // The counts' new texts change their widths, so the labels are packed again.
    refreshClickFlowerFansFrame();
}

// The badge moves the name by its own width; a badge already in the wanted state moves nothing.
void MyVideoPlayController::applyUserType(qint64 userType)
{
    kit::Label *name = m_userNameLabel;
    QRectF frame = name->frame();
    if (userType == 0) {
        // The shift is undone only if the badge was showing; calling twice with 0 leaves the name
        // where it is.
        if (!m_userTypeImage->isHidden()) {
            name->setFrame(frame.translated(-kBadgeShift, 0));
            m_userTypeImage->setHidden(true);
        }
        return;
    }
    const QString image = badgeImageName(userType);
    // An unknown type keeps whatever badge state there was.
    if (image.isEmpty())
        return;
    m_userTypeImage->setImageNamed(image);
    // The name moves only when the badge goes from hidden to shown, so repeated calls never add
    // up.
    if (m_userTypeImage->isHidden()) {
        m_userTypeImage->setHidden(false);
        name->setFrame(frame.translated(kBadgeShift, 0));
    }
}

void MyVideoPlayController::refreshClickFlowerFansFrame()
{
    // Packing starts where the first label is, e.g. x 58.
    double x = m_clickCountLabel->frame().x();
    for (kit::Label *label : {m_clickCountLabel.data(), m_flowerCountLabel.data(), m_fansCountLabel.data()}) {
        QRectF frame = label->frame();
        frame.moveLeft(x);
        // Each label is its text width plus 6 and the next starts at its right edge: a 40-wide
        // text at 58 spans 58 to 104, so the next starts at 104.
        frame.setWidth(kit::textWidth(label->text(), kit::systemFont(14)) + 6);
        label->setFrame(frame);
        x = frame.right();
    }
}

// getVideoSubtitles first clears the strip's text and drops the parsed subtitles.
void MyVideoPlayController::loadSubtitlesAndLists()
{
    getVideoSubtitles();
    sendVideoPlaybackInfo();
    // A fill shows the comments tab, also when the related one was picked while the detail loaded.
    if (!m_comments->isShown())
        selectCommentsTab();
    // Both tabs load on every fill, so switching tabs later shows data at once.
    m_relatedTab->load();
    m_commentsTab->load();
    // Set after selectCommentsTab so the table shows the comment list.
    m_comments->setShown(true);
}

// Playback.

void MyVideoPlayController::startPlayVideo()
{
    // Hops to a background queue and back to the main one; the guard keeps the hop from touching
    // the screen once it is gone.
    kit::globalAsync([play = kit::guard(this, [this] {
                          const QString flv = kit::stringValue(m_videoInfoDict.value(u"flv"_s));
                          // The detail's "flv" gets the prefix from VideoPlayLogic; a result that
                          // is not http(s) is refused in playbackVideo.
                          playbackVideo(VideoPlayLogic::shareInstance().prefixKavelVideoURL(flv));
                      })] { kit::mainAsync(play); });
}

void MyVideoPlayController::playbackVideo(const QString &urlString)
{
    const QUrl url(urlString);
    if (!isWebURL(url)) {
        // Nothing to start: the thumbnail stays.
        if (!urlString.isEmpty())
            qCWarning(lcPlay) << "a play address that is not http(s) was not played";
        // The HUD counts as done even though nothing plays, so viewWillDisappear does no extra
        // stop.
        m_isHUDhidden = true;
        return;
    }
    // The kit is made on the first playback and reused until stopPlaybackVideo deletes it.
    if (!m_videoPlayerViewController) {
        VideoPlayerKit *kit = VideoPlayerKit::videoPlayerWithContainingViewController(this, nullptr, true);
        kit->setParent(this);
        m_videoPlayerViewController = kit;
        kit->view()->setFrame(playerFrame());
        m_topView->addSubview(kit->view());
        // The kit's view is added above the strip, so the strip is brought back to the front.
        m_topView->bringSubviewToFront(m_subTitleView);
        auto &center = kit::NotificationCenter::defaultCenter();
        // Control show and hide notifications move the subtitle strip; they are removed in
        // stopPlaybackVideo.
        center.addObserver(this, VideoPlayerKit::willHideControlsNotification, kit,
                           [this](const kit::Notification &note) { videoPlayViewHideCotroller(note); });
        center.addObserver(this, VideoPlayerKit::willShowControlsNotification, kit,
                           [this](const kit::Notification &note) { videoPlayViewShowCotroller(note); });
    }
    // The previous video's subtitle text and pending matches are dropped before the new one
    // starts.
    m_subTitleView->setHidden(true);
    m_subTitleLabel->setText(QString());
    m_fullScreenStrip->clear();
    m_subtitles->invalidate();

    VideoPlayerKit *kit = m_videoPlayerViewController;
    // The kit is set up on every playback, including a reused kit.
    kit->videoPlayerView()->shareButton()->setHidden(true);
    kit->setAllowPortraitFullscreen(false);
    kit->setShowStaticEndTime(true);
    kit->videoPlayerView()->setBackgroundColor(Qt::black);
    kit->setFrontViewController(this);
    kit->setDelegate(this);

    // Another guarded hop; the actual start runs a turn later on the main queue.
    kit::globalAsync([start = kit::guard(this, [this, url] {
                          // The screen stopped this kit meanwhile: nothing starts.
                          if (!m_isQUIT && m_videoPlayerViewController)
                              m_videoPlayerViewController->playVideoWithTitle(QString(), url, QString(), QUrl(), false,
                                                                              false);
                          // Set whether or not the start ran, ending the in-flight state that
                          // viewWillDisappear checks.
                          m_isHUDhidden = true;
                      })] { kit::mainAsync(start); });
}

void MyVideoPlayController::stopPlaybackVideo()
{
    VideoPlayerKit *kit = m_videoPlayerViewController;
    // Safe to call repeatedly; with no kit it returns at once.
    if (!kit)
        return;
    kit->stopPlayback();
    auto &center = kit::NotificationCenter::defaultCenter();
    center.removeObserver(this, VideoPlayerKit::willHideControlsNotification);
    center.removeObserver(this, VideoPlayerKit::willShowControlsNotification);
    // A pending relayout would reattach the view of a kit that is about to be deleted, so it is
    // cancelled.
    m_relayout.cancel();
    // Nulled before the delete so code run during deletion finds no kit.
    m_videoPlayerViewController = nullptr;
    delete kit;
}

void MyVideoPlayController::videoPauseViewTapAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_isWiFiNoGood)
        return;
    // Only on Wi-Fi does a tap restart playback; otherwise it only shows the data-use toast.
    if (kit::Reachability::instance().status() == kit::Reachability::Status::WiFi)
        kit::mainAsync(this, [this] { startPlayVideo(); });
    else
        kit::Toast::show(view(), kWiFiLeftNote, 3.0, kit::Toast::Position::Center);
}

// Answers to the kit.

void MyVideoPlayController::trackEvent(const QString &event, const QString &videoID, const QString &title)
{
    Q_UNUSED(videoID)
    Q_UNUSED(title)
    if (event == u"Video Start"_s || event == u"Video Live Start"_s) {
        // A new start shows the scrubber at its beginning.
        if (m_videoPlayerViewController)
            m_videoPlayerViewController->videoPlayerView()->videoScrubber()->setValue(0);
    } else if (event == u"Video Complete"_s) {
        // Subtitle matching stops at the end and both strips are hidden.
        m_subtitles->endOfVideo();
        m_subTitleView->setHidden(true);
        m_fullScreenStrip->hide();
    }
}

std::optional<bool> MyVideoPlayController::shouldPlayWhenVideoIsReady()
{
    if (m_videoPlayerViewController) {
        kit::Slider *scrubber = m_videoPlayerViewController->videoPlayerView()->videoScrubber();
        scrubber->setValue(0);
        // Sends the change as a control event so anything listening to the scrubber sees the reset
        // to 0.
        scrubber->sendActionsForControlEvents(kit::ControlEvent::ValueChanged);
    }
    // Starts only while the view is visible; a covered screen holds the ready video.
    return view()->isVisible();
}

void MyVideoPlayController::setFullScreenToggled(bool toggled)
{
    m_isPlayViewFullScreen = toggled;
    // Entering full screen needs nothing here; the kit handles it.
    if (toggled)
        return;
    // Only one relayout is pending at a time; a new toggle restarts the wait.
    m_relayout.cancel();
    m_relayout = kit::after(this, kRelayoutDelay, [this] {
        VideoPlayerKit *kit = m_videoPlayerViewController;
        // The kit may have been stopped and deleted during the 0.33 s wait.
        if (!kit)
            return;
        kit::View *player = kit->view();
        // The kit's view is taken out of wherever full screen put it and placed back in the player
        // area.
        kit::View::removeFromSuperview(player);
        player->setFrame(playerFrame());
        m_topView->addSubview(player);
        player->show();
        m_topView->bringSubviewToFront(m_subTitleView);
    });
    if (statusBarFollowsPlayer())
        if (kit::Window *window = kit::Window::keyWindow())
            window->setStatusBarHidden(false);
}

// Tabs.

PlayTableTab *MyVideoPlayController::shownTab() const
{
    // Only two states exist: the comments tab when the list is shown, otherwise the related tab.
    return m_comments->isShown() ? m_commentsTab.get() : m_relatedTab.get();
}

double MyVideoPlayController::emptyListRowHeight() const
{
    // Before the table exists the minimum of 48 is used.
    if (!m_rootTableView)
        return kMinimumEmptyRowHeight;
    // The table height minus the header's bottom, e.g. 300 - 140 = 160; a short table still gets
    // 48.
    return std::max(m_rootTableView->bounds().height() - m_rootTableView->rectForHeaderInSection(0).bottom(),
                    kMinimumEmptyRowHeight);
}

const QVariantList &MyVideoPlayController::rootTableViewArray() const
{
    return m_comments->isShown() ? m_comments->commentArray() : m_moreRelatedArray;
}

void MyVideoPlayController::changeTableView(kit::Button *sender)
{
    // These resets run on every tab tap, even on the tab already selected.
    m_comments->setPageComment(1);
    m_comments->endReplyMode();
    m_comments->noCommentTitle()->setHidden(true);
    // A tap on the selected tab or a null sender changes nothing else.
    if (!sender || sender == m_selectBtn)
        return;
    m_selectBtn = sender;
    if (sender->tag() == relatedTabTag) {
        m_comments->setShown(false);
        // The reply view is hidden on the related tab because replies only apply to comments.
        m_commentBar->replyCommentView()->setHidden(true);
        m_headerViewBg->setImageNamed(u"video_playback_tag_2"_s);
    } else if (sender->tag() == commentsTabTag) {
        m_comments->setShown(true);
        m_commentBar->replyCommentView()->setHidden(false);
        m_headerViewBg->setImageNamed(u"video_playback_tag_1"_s);
    }
    // The row count and cells depend on the shown flag, so the whole table reloads.
    m_rootTableView->reloadData();
}

void MyVideoPlayController::loadDataSourceWithRefreshFlag(bool refresh)
{
    // The flag is ignored; every call loads the next page of the shown tab.
    Q_UNUSED(refresh)
    shownTab()->loadMore();
}

int MyVideoPlayController::numberOfRowsInSection(kit::TableView *, int)
{
    // Counts whichever list rootTableViewArray picks, so the tab switch changes the rows.
    return int(rootTableViewArray().size());
}

kit::TableViewCell *MyVideoPlayController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                 const kit::IndexPath &indexPath)
{
    return shownTab()->cellForRow(tableView, indexPath.row);
}

double MyVideoPlayController::heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    return shownTab()->heightForRow(tableView, indexPath.row);
}

double MyVideoPlayController::heightForHeaderInSection(kit::TableView *, int)
{
    // Matches the header view's own 140 height.
    return kHeaderHeight;
}

QWidget *MyVideoPlayController::viewForHeaderInSection(kit::TableView *, int)
{
    // The same header view is returned each time, which is how the table comes to own it.
    return m_headerView;
}

void MyVideoPlayController::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    shownTab()->didSelectRow(tableView, indexPath.row);
}

// It never bounces at the top.
void MyVideoPlayController::scrollViewDidScroll(kit::ScrollView *scrollView)
{
    // At offset 0 or above the top bouncing is turned off; below the top it stays on while
    // scrolling down.
    scrollView->setBounces(scrollView->contentOffset().y() > 0);
}

// The bar.

void MyVideoPlayController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true);
    stopPlaybackVideo();
}

void MyVideoPlayController::toPushNav(kit::Button *sender)
{
    // The bar button's tag chooses the destination; a null sender does nothing.
    if (sender)
        pushForBarButton(sender->tag());
}
