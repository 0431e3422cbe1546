#include "video/live/LiveVideoViewController.h"

#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "net/SiteReply.h"
#include "shell/LoginGate.h"
#include "shell/NetworkNotice.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/api/WatchHistory.h"
#include "video/comments/CommentBar.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/comments/FullScreenSubtitleStrip.h"
#include "video/player/VideoPlayerView.h"

#include <QEvent>
#include <QUrl>

using namespace Qt::StringLiterals;


LiveVideoViewController::LiveVideoViewController(QObject *parent) : UserNavViewController(parent) {}

LiveVideoViewController::~LiveVideoViewController()
{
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

    m_rootTableView = new kit::TableView(QRectF(0, playerFrame().height(), width,
                                                bounds.height() - playerFrame().height() - CommentBar::height));
    m_rootTableView->setBackgroundColor(Qt::white);
    root->addSubview(m_rootTableView);

    m_headerView = new kit::View(QRectF(0, 0, width, sectionHeaderHeight), root);
    m_headerView->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));
    auto *headerTitle = new kit::Label(QRectF(10, 0, 200, sectionHeaderHeight), m_headerView);
    headerTitle->setText(u"直播评论"_s);
    headerTitle->setFont(kit::boldSystemFont(14));
    headerTitle->setTextColor(QColor(0x55, 0x55, 0x55));

    const CommentBar bar = CommentBar::make(root, width, bounds.height());
    m_replyCommentView = bar.view;
    m_replyCommentInputBGImageView = bar.inputBackground;
    m_replyCommentInputTextField = bar.input;
    m_replyCommentSendButton = bar.sendButton;

    root->installEventFilter(this);
}

bool LiveVideoViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutScreen();
    return UserNavViewController::eventFilter(watched, event);
}

// The list and the bar follow the screen's height; the bar sits on the keyboard while it is up.
void LiveVideoViewController::layoutScreen()
{
    if (!m_rootTableView)
        return;
    const QRectF bounds = view()->bounds();
    const double top = playerFrame().height();
    const double barTop = m_keyboardTop >= 0 ? m_keyboardTop - CommentBar::height : bounds.height() - CommentBar::height;
    m_topView->setFrame(QRectF(0, 0, bounds.width(), top));
    m_rootTableView->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top - CommentBar::height)));
    m_replyCommentView->setFrame(QRectF(0, barTop, bounds.width(), CommentBar::height));
    if (m_noCommentTitle) {
        const QRectF table = m_rootTableView->bounds();
        m_noCommentTitle->setFrame(QRectF(table.center().x() - 75, table.center().y() - 10.5 + 50, 150, 21));
    }
    if (m_maskViewForReplyComment)
        m_maskViewForReplyComment->setFrame(bounds);
}

void LiveVideoViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    isNavRightkavelCoinButtonHidden(false);
    setNavRightMoreModel(0);
    setNavRightLastButtonModel(3);

    kit::View::removeFromSuperview(m_headerView);
    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
    m_rootTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_rootTableView->setDataSource(this);
    m_rootTableView->setDelegate(this);

    m_commentArray.clear();
    m_currnetInputReplyRow = -1;

    m_noCommentTitle = new kit::Label;
    m_noCommentTitle->setText(u"没有相关评论"_s);
    m_noCommentTitle->setTextColor(QColor(166, 168, 168));
    m_noCommentTitle->setFont(kit::font(u"Helvetica-Bold"_s, 23));
    m_noCommentTitle->setTextAlignment(Qt::AlignHCenter);
    m_noCommentTitle->setHidden(true);
    m_rootTableView->addSubview(m_noCommentTitle);

    m_replyCommentInputBGImageView->setBorder(0.7, QColor(0xD3, 0xD3, 0xD3));
    m_replyCommentInputTextField->setShouldReturn([this](kit::TextField *field) { return textFieldShouldReturn(field); });
    m_replyCommentSendButton->addTarget(this, &LiveVideoViewController::replyCommentSendButtonAction);
    m_videoPauseView->addTarget(this, &LiveVideoViewController::videoPauseViewTapAction);

    auto *loadMore = new kit::LoadMoreControl(m_rootTableView);
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] { loadDataSourceWithRefreshFlag(false); });
    layoutScreen();

    m_pageComment = 1;
    loadRequest();

    m_reachabilityObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::Reachability::changedNotification,
        [this](const kit::Notification &) { checkNetWork(kit::Reachability::instance().status()); });
    checkNetWork(kit::Reachability::instance().status());
}

void LiveVideoViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    m_isQuit = false;
    observeKeyboard();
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
    m_isPlayingBeforeDisapear = true;
    if (m_videoPlayerViewController && m_videoPlayerViewController->fullScreenModeToggled()) {
        m_isPlayingFullScreenBack = true;
        return;
    }
    m_isQuit = true;
    stopPlaybackVideo();
    kit::NotificationCenter::defaultCenter().removeObserver(this);
}

void LiveVideoViewController::checkNetWork(kit::Reachability::Status status)
{
    NetworkNotice::checkNetWork(view(), status);
}

void LiveVideoViewController::loadRequest()
{
    m_HUD->show(true);
    loadCommentRequest();
    startPlayVideo();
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
    m_isWiFiNoGood = true;
    QString text;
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

void LiveVideoViewController::loadCommentRequest()
{
    m_commentRequest.cancel();
    m_commentRequest = VideoPlayerViewRequestModel::requestVideoCommentWithVideoId(
        this, m_videoID, m_pageComment, [this](const QVariant &reply) { commentPageArrived(reply); },
        [this](const kit::http::Error &) { commentPageFailed(); });
}

void LiveVideoViewController::loadDataSourceWithRefreshFlag(bool refresh)
{
    Q_UNUSED(refresh)
    loadCommentRequest();
}

void LiveVideoViewController::commentPageArrived(const QVariant &reply)
{
    m_HUD->hide(true);
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"list"_s));
    // A next page only adds rows after those shown: they keep their heights and cells.
    const bool appended = !list.isEmpty() && m_pageComment != 1
                          && m_rootTableView->numberOfRowsInSection(0) == m_commentArray.size();
    const int shownRows = int(m_commentArray.size());
    if (!list.isEmpty()) {
        if (m_pageComment == 1)
            m_commentArray.clear();
        m_commentArray.append(list);
        ++m_pageComment;
    } else if (m_pageComment == 1) {
        // Comments posted here meanwhile stay listed.
        m_noCommentTitle->setHidden(false);
    } else {
        kit::Toast::show(view(), u"到底啦！"_s, 1.0, kit::Toast::Position::Bottom);
    }
    if (kit::LoadMoreControl *loadMore = m_rootTableView->loadMoreControl())
        loadMore->stopAnimating();
    if (appended && shownRows > 0)
        m_rootTableView->reloadRowsFrom(kit::IndexPath(0, shownRows));
    else
        m_rootTableView->reloadData();
}

void LiveVideoViewController::commentPageFailed()
{
    m_HUD->hide(true);
    kit::Toast::show(view(), u"加载失败"_s, 2.0, kit::Toast::Position::Bottom);
    // Left spinning, the control would never ask again.
    if (kit::LoadMoreControl *loadMore = m_rootTableView->loadMoreControl())
        loadMore->stopAnimating();
}

void LiveVideoViewController::startPlayVideo()
{
    const QString flv = kit::stringValue(m_videoInfoDict.value(u"flv"_s));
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
    m_subText.clear();
    if (m_subViewForFullScreen)
        m_subViewForFullScreen->setHidden(true);
    if (m_subLabelForFullScreen)
        m_subLabelForFullScreen->setText(QString());
    VideoPlayerKit *player = m_videoPlayerViewController;
    player->videoPlayerView()->shareButton()->setHidden(true);
    player->setAllowPortraitFullscreen(false);
    player->setShowStaticEndTime(true);
    player->videoPlayerView()->setBackgroundColor(Qt::black);
    player->setFrontViewController(this);
    player->setDelegate(this);

    kit::globalAsync([start = kit::guard(this, [this, streamURL] {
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
        if (m_subViewForFullScreen)
            m_subViewForFullScreen->setHidden(true);
    }
}

void LiveVideoViewController::updateCurrentPlayingTime(double seconds)
{
    // No subtitles here: the position is not needed.
    Q_UNUSED(seconds)
}

// Made on first use; the kit's full-screen view takes it. This screen never gives it text.
QWidget *LiveVideoViewController::fullScreenSubTitleView()
{
    if (!m_subViewForFullScreen) {
        const FullScreenSubtitleStrip strip = FullScreenSubtitleStrip::make(m_subText);
        strip.view->setHidden(m_subText.isEmpty());
        m_subViewForFullScreen = strip.view;
        m_subLabelForFullScreen = strip.label;
    }
    return m_subViewForFullScreen;
}

void LiveVideoViewController::setFullScreenToggled(bool toggled)
{
    m_isPlayViewFullScreen = toggled;
    if (toggled)
        return;
    if (kit::Window *window = kit::Window::keyWindow())
        window->setStatusBarHidden(false);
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
    moveFullScreenStrip(FullScreenSubtitleStrip::height, true);
}

void LiveVideoViewController::videoPlayViewShowCotroller(const kit::Notification &)
{
    moveFullScreenStrip(FullScreenSubtitleStrip::controlBarHeight + FullScreenSubtitleStrip::height, false);
}

void LiveVideoViewController::moveFullScreenStrip(double fromBottom, bool statusBarHidden)
{
    if (m_subViewForFullScreen) {
        const double top = FullScreenSubtitleStrip::topIn(m_videoPlayerViewController, fromBottom);
        QPointer<kit::View> strip = m_subViewForFullScreen;
        kit::Animation::animate(this, 0.3, [strip, top] {
            if (!strip)
                return;
            QRectF frame = strip->frame();
            frame.moveTop(top);
            strip->setFrame(frame);
        });
    }
    if (m_isPlayViewFullScreen)
        if (kit::Window *window = kit::Window::keyWindow())
            window->setStatusBarHidden(statusBarHidden, true);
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
    return int(m_commentArray.size());
}

double LiveVideoViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    return CommentTableViewCell::heightForComment(kit::mapValue(m_commentArray.value(indexPath.row)));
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
    auto *cell = tableView->dequeueReusableCell<CommentTableViewCell>(CommentTableViewCell::reuseIdentifier);
    if (!cell)
        cell = new CommentTableViewCell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
    const int row = indexPath.row;
    cell->fillWithComment(kit::mapValue(m_commentArray.value(row)), row, m_currnetInputReplyRow);
    cell->userBtn()->addTarget(this, &LiveVideoViewController::showCommentUserList);
    cell->userRemark()->setShouldFollowLink(kit::guard(this, [this](kit::AttributedLabel *label, const QUrl &url) {
        return attributedLabelShouldFollowLink(label, url);
    }));
    return cell;
}

bool LiveVideoViewController::attributedLabelShouldFollowLink(kit::AttributedLabel *label, const QUrl &url)
{
    Q_UNUSED(url)
    const int row = label ? label->tag() : -1;
    if (row == m_currnetInputReplyRow)
        toPlainComment();
    else
        toReplyTo(row);
    return false;
}

void LiveVideoViewController::didSelectRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    toPlainComment();
}

void LiveVideoViewController::scrollViewDidScroll(kit::ScrollView *scrollView)
{
    scrollView->setBounces(scrollView->contentOffset().y() > 0);
}

void LiveVideoViewController::toPlainComment()
{
    m_replyCommentSendButton->setTitle(u"评论"_s);
    m_replyCommentInputTextField->setPlaceholder(u"评论"_s);
    m_replyCommentInputTextField->resignFirstResponder();
    m_currnetInputReplyRow = -1;
    m_rootTableView->reloadData();
}

void LiveVideoViewController::toReplyTo(int row)
{
    if (row < 0 || row >= m_commentArray.size())
        return;
    m_replyCommentSendButton->setTitle(u"回复"_s);
    m_replyCommentInputTextField->setPlaceholder(
        u"回复%1："_s.arg(kit::stringValue(kit::valueAt(m_commentArray.at(row), u"nick"_s))));
    m_replyCommentInputTextField->becomeFirstResponder();
    m_currnetInputReplyRow = row;
    m_rootTableView->reloadData();
}

bool LiveVideoViewController::textFieldShouldReturn(kit::TextField *textField)
{
    Q_UNUSED(textField)
    replyCommentSendButtonAction(m_replyCommentSendButton);
    return true;
}

void LiveVideoViewController::replyCommentSendButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString text = m_replyCommentInputTextField->text();
    if (text.isEmpty()) {
        kit::Toast::show(view(), u"评论或回复的内容不能为空"_s, 2.0, kit::Toast::Position::Center);
        return;
    }
    kit::endEditing(view());
    // Without the detail a post would name no video.
    if (!m_hasVideoInfo) {
        kit::Toast::show(view(), u"没有相关视频信息"_s, 2.0, kit::Toast::Position::Center);
        return;
    }
    if (UserInfo::sharedInfo().didLogin()) {
        requestForReplyComment(text);
        return;
    }
    m_isPlayingBefore = m_videoPlayerViewController && m_videoPlayerViewController->isPlaying();
    if (m_isPlayingBefore)
        m_videoPlayerViewController->playPauseHandler();
    LoginGate::presentLogin(
        this,
        kit::guard(this,
                   [this, text] {
                       resumeIfWasPlaying();
                       requestForReplyComment(text);
                   }),
        kit::guard(this, [this] { resumeIfWasPlaying(); }));
}

// Plays the kit there is now when it is not playing: the login screen may have stopped the stream
// and a new kit may already be on its way, which a toggle would pause.
void LiveVideoViewController::resumeIfWasPlaying()
{
    if (!m_isPlayingBefore)
        return;
    m_isPlayingBefore = false;
    if (m_videoPlayerViewController && !m_videoPlayerViewController->isPlaying())
        m_videoPlayerViewController->playPauseHandler();
}

void LiveVideoViewController::requestForReplyComment(const QString &text)
{
    if (!m_hasVideoInfo)
        return;
    const int row = m_currnetInputReplyRow;
    const bool isReply = row >= 0;
    QVariant replyId;
    if (isReply && row < m_commentArray.size())
        replyId = kit::valueAt(m_commentArray.at(row), u"id"_s);
    // A reply to a comment without an id would go out as a plain comment.
    if (isReply && kit::isNull(replyId)) {
        kit::Toast::show(view(), u"回复失败，你被系统鄙视了！"_s, 1.5, kit::Toast::Position::Center);
        return;
    }
    m_replyCommentSendButton->setEnabled(false);
    VideoPlayerViewRequestModel::requestReplyComment(
        this, text, m_videoInfoDict, isReply ? replyId : QVariant(), [this, isReply](const QVariant &reply) { commentPosted(reply, isReply); },
        [this](const kit::http::Error &) { m_replyCommentSendButton->setEnabled(true); });
}

void LiveVideoViewController::commentPosted(const QVariant &replyValue, bool isReply)
{
    m_replyCommentSendButton->setEnabled(true);
    QVariant reply = replyValue;
    if (reply.typeId() == QMetaType::QByteArray)
        reply = kit::parseJson(reply.toByteArray()).value_or(QVariant());
    const QVariant data = kit::valueAt(reply, u"data"_s);
    if (!kit::isMap(data)) {
        kit::Toast::show(view(), isReply ? u"回复失败，你被系统鄙视了！"_s : u"评论失败，你被系统鄙视了！"_s, 1.5,
                         kit::Toast::Position::Center);
        return;
    }
    const SiteReply read(reply);
    if (!read.ok()) {
        kit::Toast::show(view(), read.message(), 2.0, kit::Toast::Position::Center);
        return;
    }
    kit::Toast::show(view(), isReply ? u"回复成功"_s : u"评论成功"_s, 2.0, kit::Toast::Position::Center);
    m_replyCommentInputTextField->setText(QString());
    m_noCommentTitle->setHidden(true);
    m_commentArray.prepend(data);
    toPlainComment();
    kit::mainAsync(this, [this] { m_rootTableView->reloadData(); });
}

void LiveVideoViewController::showCommentUserList(kit::Button *sender)
{
    if (!sender || sender->tag() < 0 || sender->tag() >= m_commentArray.size() || !navigationController())
        return;
    const QVariantMap comment = kit::mapValue(m_commentArray.at(sender->tag()));
    // The id goes into the page's path.
    const QVariant bid = comment.value(u"bid"_s);
    if (!VideoPlayerViewRequestModel::isDigitsId(bid))
        return;
    kit::ViewController *page = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController,
        {.urlString = kit::Settings::instance().host(kit::Settings::HostRole::Mobile)
                      + u"/mobile/home_action-card_bid-%1.html?from=ios"_s.arg(kit::describe(bid)),
         .title = kit::stringValue(comment.value(u"nick"_s))});
    navigationController()->pushViewController(page, true);
}

// ---- keyboard

void LiveVideoViewController::observeKeyboard()
{
    auto &center = kit::NotificationCenter::defaultCenter();
    center.removeObserver(this, kit::keyboard::willShowNotification());
    center.removeObserver(this, kit::keyboard::willChangeFrameNotification());
    center.removeObserver(this, kit::keyboard::willHideNotification());
    center.addObserver(this, kit::keyboard::willShowNotification(),
                       [this](const kit::Notification &note) { keyboardMoves(note, true, false); });
    center.addObserver(this, kit::keyboard::willChangeFrameNotification(),
                       [this](const kit::Notification &note) { keyboardMoves(note, false, false); });
    center.addObserver(this, kit::keyboard::willHideNotification(),
                       [this](const kit::Notification &note) { keyboardMoves(note, false, true); });
}

void LiveVideoViewController::keyboardMoves(const kit::Notification &notification, bool showing, bool hiding)
{
    const CommentBar::Move move = CommentBar::onKeyboard(view(), notification);
    m_keyboardTop = hiding ? -1 : move.frame.bottom();
    QRectF bar = move.frame;
    if (hiding)
        bar.moveBottom(view()->bounds().height());
    QPointer<kit::View> replyBar = m_replyCommentView;
    kit::Animation::animate(
        this, move.duration, [replyBar, bar] {
            if (replyBar)
                replyBar->setFrame(bar);
        },
        [this, showing, hiding](bool) {
            if (showing) {
                if (!m_maskViewForReplyComment)
                    m_maskViewForReplyComment =
                        CommentBar::makeMask(view()->bounds(), kit::guard(this, [this] { maskViewTapAction(); }));
                m_maskViewForReplyComment->setFrame(view()->bounds());
                view()->insertSubviewBelow(m_maskViewForReplyComment, m_replyCommentView);
                m_maskViewForReplyComment->show();
            } else if (hiding && m_maskViewForReplyComment) {
                kit::View::removeFromSuperview(m_maskViewForReplyComment);
            }
        });
}

void LiveVideoViewController::maskViewTapAction()
{
    kit::endEditing(view());
}
