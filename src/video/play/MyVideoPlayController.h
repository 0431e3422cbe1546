#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/http/Error.h"
#include "kit/http/Reachability.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextView.h"
#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"
#include "video/api/RetryBackoff.h"
#include "video/comments/CommentBar.h"
#include "video/comments/CommentList.h"
#include "video/comments/FullScreenSubtitleStrip.h"
#include "video/comments/PlaybackLoginGate.h"
#include "video/play/SubtitleInfoFile.h"
#include "video/player/VideoPlayerKit.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class PlayTableTab;
class SendFlowerAlertViewController;
class SubtitleMatchQueue;
struct SubtitleMatch;

// The phone's play screen (scene "MyVideoPlayController"). Openers set the Qt property videoID
// and present it in a navigation wrapper. It loads the video's detail, writes it to the watch
// history, fills the header (uploader, counts, description) and plays the video through a player
// kit above the table, with the subtitles of the detail's "infoFile" in a strip below the video and
// one over the full-screen video. Below, the table shows the comments or the related videos.
//
// A detail is taken only when the reply is an object (or an array whose first element is one)
// with an "id" and an "flv"; anything else closes the screen like a failed request. Addresses from
// the detail ("flv", "big", "userPic") are used only when they are http or https.
//
// Playback stops whenever the screen goes away, unless the kit went full screen, and starts again
// from the start when it comes back. A detail that arrives while another screen covers this one
// fills it when it comes back. Every delayed step does nothing once the screen is gone.
//
// The comments tab pages through the video's comments and the bar below posts a comment or a reply
// (CommentList and CommentBar, shared with the live screen). The header's buttons send flowers through
// the picker and follow the uploader (both behind the login), report the video and open the
// uploader's card page; a comment's avatar opens its author's. The related tab lists related
// videos; a tap plays one in this same screen. A failed page or related list is asked for again
// at most three times, waiting 1, 2 and 4 s.
class MyVideoPlayController : public UserNavViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public VideoPlayerDelegate {
    Q_OBJECT
public:
    static constexpr QRectF playerFrame() { return QRectF(0, 0, 320, 185); }
    // The first play screen makes its views, reads its pictures and lays out and draws its texts in
    // its fonts for the first time: done once with a screen of its own that asks the site for
    // nothing, while the user reads the first cards (the app's preloads), not between a tap and the
    // video.
    static void readyFirstShowing();
    static constexpr double kHeaderHeight = 140;
    static constexpr double kReplyBarHeight = CommentBar::height;
    static constexpr double kSubTitleViewHeight = 30;
    // How far above the player area's bottom the control bar keeps the strip below the video.
    static constexpr double kControlBarClearance = 35;
    static constexpr double kStripAnimationDuration = 0.3;
    static constexpr double kRelayoutDelay = 0.33;
    static constexpr double kCloseDelay = 1.0;
    static constexpr int commentsTabTag = 1551;
    static constexpr int relatedTabTag = 1552;
    static constexpr double kMinimumEmptyRowHeight = 48;
    // How often a failed comment page or related list is asked for again, and the first wait.
    static constexpr int kMaxListRetries = RetryBackoff::kMaxRetries;
    static constexpr double kFirstRetryDelay = RetryBackoff::kFirstDelay;

    explicit MyVideoPlayController(QObject *parent = nullptr);
    ~MyVideoPlayController() override;

    // Setting the id starts nothing.
    QString videoID() const { return m_videoID; }
    void setVideoID(const QString &videoID) { m_videoID = videoID; }
    void setArguments(const VideoArguments &arguments) { m_videoID = arguments.videoID; }

    // Pure rules.
    // The detail a reply carries, if it is one this screen can show.
    static std::optional<QVariantMap> usableDetail(const QVariant &reply);
    // "人气:99999" below 100000, "人气:12.3万" from there (the count / 10000 in single precision).
    static QString countText(const QString &name, qint64 count);
    // The badge of a "userType": 1, 2, 3; empty for any other.
    static QString badgeImageName(qint64 userType);
    static bool isWebURL(const QUrl &url);
    // The flowers a successful send adds to the video: "data"."useNum", doubled when "isTfans"
    // reads 1, doubled again for the games 52350 and 853.
    static qint64 flowerIncrement(const QVariant &reply, const QVariant &gameid);
    // The banner text of a flower reply code that is not 0; empty for codes without their own.
    static QString flowerFailureText(qint64 code);

    // State.
    QVariantMap videoInfoDict() const { return m_videoInfoDict; }
    bool hasVideoInfo() const { return m_hasVideoInfo; }
    QVariant gameID() const { return m_gameID; }
    QString videoTitleString() const { return m_videoTitleString; }
    QVariantList &moreRelatedArray() { return m_moreRelatedArray; }
    // The list the table shows: the comments' commentArray or moreRelatedArray itself.
    const QVariantList &rootTableViewArray() const;
    // The comments tab is shown (the comments know it; true until the view has loaded).
    bool isCommentTableViewShow() const { return !m_comments || m_comments->isShown(); }
    kit::Button *selectBtn() const { return m_selectBtn; }
    bool isQUIT() const { return m_isQUIT; }
    bool isPlayingBeforeDisapear() const { return m_isPlayingBeforeDisapear; }
    bool isPlayingFullScreenBack() const { return m_isPlayingFullScreenBack; }
    bool isPlayViewFullScreen() const { return m_isPlayViewFullScreen; }
    bool isHUDhidden() const { return m_isHUDhidden; }
    bool isWiFiNoGood() const { return m_isWiFiNoGood; }
    // A failed comment page or related list waits to be asked again.
    bool isWaitingToRetry() const { return m_comments->isWaitingToRetry() || m_relatedRetry.isWaiting(); }
    SendFlowerAlertViewController *alertViewController() const;
    // The flower and fans counts the header shows.
    qint64 videoLocalFlower() const { return m_videoLocalFlower; }
    void setVideoLocalFlower(qint64 count) { m_videoLocalFlower = count; }
    qint64 userLocalFans() const { return m_userLocalFans; }
    void setUserLocalFans(qint64 count) { m_userLocalFans = count; }
    VideoPlayerKit *videoPlayerViewController() const { return m_videoPlayerViewController; }
    PlayTableTab *commentsTab() const { return m_commentsTab.get(); }
    PlayTableTab *relatedTab() const { return m_relatedTab.get(); }
    // The parts shared with the live screen (null until the view has loaded, but for the gate and
    // the strip).
    CommentList *comments() const { return m_comments; }
    CommentBar *commentBar() const { return m_commentBar; }
    PlaybackLoginGate *loginGate() const { return m_loginGate; }
    FullScreenSubtitleStrip *fullScreenStrip() const { return m_fullScreenStrip; }

    // Views (null until the view has loaded).
    kit::TableView *rootTableView() const { return m_rootTableView; }
    kit::View *topView() const { return m_topView; }
    kit::View *subTitleView() const { return m_subTitleView; }
    kit::Label *subTitleLabel() const { return m_subTitleLabel; }
    kit::View *headerView() const { return m_headerView; }
    kit::ImageView *headerViewBg() const { return m_headerViewBg; }
    kit::Button *userBtn() const { return m_userBtn; }
    kit::Label *userNameLabel() const { return m_userNameLabel; }
    kit::ImageView *userTypeImage() const { return m_userTypeImage; }
    kit::TextView *videoDescribe() const { return m_videoDescribe; }
    kit::Label *clickCountLabel() const { return m_clickCountLabel; }
    kit::Label *flowerCountLabel() const { return m_flowerCountLabel; }
    kit::Label *fansCountLabel() const { return m_fansCountLabel; }
    kit::Button *videoPauseView() const { return m_videoPauseView; }
    kit::ImageView *videoThumbImageView() const { return m_videoThumbImageView; }
    kit::Button *sendFlowerButton() const { return m_sendFlowerButton; }
    kit::Button *addFansButton() const { return m_addFansButton; }
    kit::Button *reportButton() const { return m_reportButton; }
    kit::ProgressHUD *HUD() const { return m_HUD; }

    // Detail, fill, playback.
    void loadRequest();
    void reloadData();
    void startPlayVideo();
    void playbackVideo(const QString &urlString);
    void stopPlaybackVideo();
    // A 1 s toast, "网络连接异常" for -1009 and -1004, "请求超时" for -1001, else the error's own
    // description; 1 s later the screen closes and stops playback.
    void showRequestError(const kit::http::Error &error);
    void refreshClickFlowerFansFrame();
    void videoPauseViewTapAction(kit::Button *sender);

    // Reachability.
    void changeNetwork(const kit::Notification &notification);
    void checkNetWork(kit::Reachability::Status status);

    // Tabs and the bar.
    void changeTableView(kit::Button *sender);
    void loadDataSourceWithRefreshFlag(bool refresh);

    // Flowers, follow, report, the uploader's card, related videos.
    void sendFlowerButtonAction(kit::Button *sender);
    void showSendFlowerAlertView();
    void requestForSendFlower(int count);
    void GOaddFans(kit::Button *sender);
    void requestForFansTA();
    void reportVideoAction(kit::Button *sender);
    void showUserList(kit::Button *sender);
    void loadMoreRelateVideo();
    // The related video of the row plays in this screen, on the comments tab.
    void openRelatedVideo(int row);
    // While a list is empty its rows are as tall as the table below the header, at least 48.
    double emptyListRowHeight() const;
    void goBackNav(kit::Button *sender) override;
    void toPushNav(kit::Button *sender) override;

    // Subtitles and statistics.
    void getVideoSubtitles();
    void sendVideoPlaybackInfo();
    void showSubtitle(const QString &text);
    void clearSubtitle();
    void videoPlayViewHideCotroller(const kit::Notification &notification);
    void videoPlayViewShowCotroller(const kit::Notification &notification);
    // The parsed subtitles as matched now; null before and while they load, and for none.
    const SubtitleList *xmlSubArray() const;
    // Tests: returns once every clock report so far has been matched; run the main queue next.
    void waitForSubtitleMatches();

    // VideoPlayerDelegate
    void trackEvent(const QString &event, const QString &videoID, const QString &title) override;
    void updateCurrentPlayingTime(double seconds) override;
    QWidget *fullScreenSubTitleView() override;
    std::optional<bool> shouldPlayWhenVideoIsReady() override;
    void setFullScreenToggled(bool toggled) override;

    // Table
    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForHeaderInSection(kit::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(kit::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void scrollViewDidScroll(kit::ScrollView *scrollView) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildHeader();
    void layoutScreen();
    void detailArrived(const QVariant &reply);
    void fillHeader();
    void applyUserType(qint64 userType);
    void applySubtitleMatch(const SubtitleMatch &match);
    void loadSubtitlesAndLists();
    void moveSubTitleView(double y);
    PlayTableTab *shownTab() const;
    void buildHeaderButtons();
    void selectCommentsTab();
    void requestRelated();
    void flowersArrived(const QVariant &reply, int count, const QString &flowerBefore);
    void showCount(kit::Label *label, const QString &name, qint64 count);

    QString m_videoID;
    QVariantMap m_videoInfoDict;
    bool m_hasVideoInfo = false;
    QVariant m_gameID;
    QString m_videoTitleString;
    QVariantList m_moreRelatedArray;
    QPointer<kit::Button> m_selectBtn;
    bool m_isQUIT = false;
    // A detail arrived while the screen was away; it fills the screen when the screen comes back.
    bool m_fillOnReturn = false;
    bool m_isPlayingBeforeDisapear = false;
    bool m_isPlayingFullScreenBack = false;
    bool m_isPlayViewFullScreen = false;
    bool m_isHUDhidden = true;
    bool m_isWiFiNoGood = false;
    qint64 m_videoLocalFlower = 0;
    qint64 m_userLocalFans = 0;

    std::unique_ptr<PlayTableTab> m_commentsTab;
    std::unique_ptr<PlayTableTab> m_relatedTab;
    QPointer<VideoPlayerKit> m_videoPlayerViewController;
    SubtitleMatchQueue *m_subtitles = nullptr;
    PlaybackLoginGate *m_loginGate = nullptr;
    FullScreenSubtitleStrip *m_fullScreenStrip = nullptr;
    QPointer<CommentList> m_comments;
    QPointer<CommentBar> m_commentBar;

    QPointer<kit::TableView> m_rootTableView;
    QPointer<kit::View> m_topView;
    QPointer<kit::View> m_subTitleView;
    QPointer<kit::Label> m_subTitleLabel;
    QPointer<kit::View> m_headerView;
    QPointer<kit::ImageView> m_headerViewBg;
    QPointer<kit::Button> m_userBtn;
    QPointer<kit::Label> m_userNameLabel;
    QPointer<kit::ImageView> m_userTypeImage;
    QPointer<kit::TextView> m_videoDescribe;
    QPointer<kit::Label> m_clickCountLabel;
    QPointer<kit::Label> m_flowerCountLabel;
    QPointer<kit::Label> m_fansCountLabel;
    QPointer<kit::Button> m_videoPauseView;
    QPointer<kit::ImageView> m_videoThumbImageView;
    QPointer<kit::Button> m_sendFlowerButton;
    QPointer<kit::Button> m_addFansButton;
    QPointer<kit::Button> m_reportButton;
    QPointer<SendFlowerAlertViewController> m_alertViewController;
    QPointer<kit::ProgressHUD> m_HUD;

    kit::http::RequestHandle m_detailRequest;
    kit::http::RequestHandle m_subtitleRequest;
    kit::http::RequestHandle m_relatedRequest;
    RetryBackoff m_relatedRetry;
    kit::TimerHandle m_close;
    kit::TimerHandle m_relayout;
};
