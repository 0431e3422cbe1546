#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"
#include "video/comments/CommentBar.h"
#include "video/comments/CommentList.h"
#include "video/comments/FullScreenSubtitleStrip.h"
#include "video/comments/PlaybackLoginGate.h"
#include "video/player/VideoPlayerKit.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// The live screen: the configured live stream (the setting "liveStreamURL") in the player area
// whatever the row it came from, and below it the comments of the row's video id, with the bar to
// comment or reply (CommentList and CommentBar, shared with the play screen). The id's detail goes
// into the watch history and is what comments refer to.
//
// Playback starts as the screen loads, before the detail; it stops whenever the screen goes (but
// for full screen) and starts again when it comes back. A start that comes due while the screen
// is away starts nothing, and the kit holds the screen weakly, so a closed screen never keeps a
// stream going.
class LiveVideoViewController : public UserNavViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate,
                                public VideoPlayerDelegate {
    Q_OBJECT
public:
    static constexpr QRectF playerFrame() { return QRectF(0, 0, 320, 185); }
    static constexpr double sectionHeaderHeight = 30;

    explicit LiveVideoViewController(QObject *parent = nullptr);
    ~LiveVideoViewController() override;

    QString videoID() const { return m_videoID; }
    void setVideoID(const QString &videoID) { m_videoID = videoID; }
    void setArguments(const VideoArguments &arguments) { m_videoID = arguments.videoID; }

    // The detail once it arrived.
    QVariantMap videoInfoDict() const { return m_videoInfoDict; }
    bool hasVideoInfo() const { return m_hasVideoInfo; }
    bool isWiFiNoGood() const { return m_isWiFiNoGood; }
    VideoPlayerKit *videoPlayerViewController() const { return m_videoPlayerViewController; }

    kit::TableView *rootTableView() const { return m_rootTableView; }
    kit::View *topView() const { return m_topView; }
    kit::View *headerView() const { return m_headerView; }
    kit::Button *videoPauseView() const { return m_videoPauseView; }
    kit::ImageView *videoThumbImageView() const { return m_videoThumbImageView; }
    kit::ProgressHUD *HUD() const { return m_HUD; }
    // The parts shared with the play screen (the list and the bar from the view's loading on).
    CommentList *comments() const { return m_comments; }
    CommentBar *commentBar() const { return m_commentBar; }
    PlaybackLoginGate *loginGate() const { return m_loginGate; }
    FullScreenSubtitleStrip *fullScreenStrip() const { return m_fullScreenStrip; }

    void loadRequest();
    // The table's load-more: the next comment page.
    void loadDataSourceWithRefreshFlag(bool refresh);
    // The watch history write of the detail.
    void reloadData();
    void startPlayVideo();
    // Plays the live stream; the argument (the detail's "flv") is not used.
    void playbackVideo(const QString &url);
    void stopPlaybackVideo();
    void showRequestError(const kit::http::Error &error);

    void goBackNav(kit::Button *sender) override;
    void toPushNav(kit::Button *sender) override;
    void videoPauseViewTapAction(kit::Button *sender);
    void checkNetWork(kit::Reachability::Status status);

    void trackEvent(const QString &event, const QString &videoID, const QString &title) override;
    void updateCurrentPlayingTime(double seconds) override;
    QWidget *fullScreenSubTitleView() override;
    void setFullScreenToggled(bool toggled) override;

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
    void layoutScreen();
    void detailArrived(const QVariant &reply);
    void videoPlayViewHideCotroller(const kit::Notification &notification);
    void videoPlayViewShowCotroller(const kit::Notification &notification);

    QString m_videoID;
    QVariantMap m_videoInfoDict;
    bool m_hasVideoInfo = false;
    bool m_isWiFiNoGood = false;
    bool m_isPlayingBeforeDisapear = false;
    bool m_isPlayingFullScreenBack = false;
    bool m_isPlayViewFullScreen = false;
    // Between viewWillDisappear and the next viewWillAppear: no playback may start.
    bool m_isQuit = false;

    QPointer<VideoPlayerKit> m_videoPlayerViewController;
    PlaybackLoginGate *m_loginGate = nullptr;
    FullScreenSubtitleStrip *m_fullScreenStrip = nullptr;
    QPointer<CommentList> m_comments;
    QPointer<CommentBar> m_commentBar;
    QPointer<kit::ProgressHUD> m_HUD;

    QPointer<kit::TableView> m_rootTableView;
    QPointer<kit::View> m_topView;
    QPointer<kit::View> m_headerView;
    QPointer<kit::Button> m_videoPauseView;
    QPointer<kit::ImageView> m_videoThumbImageView;

    kit::ObserverToken m_reachabilityObserver;
};
