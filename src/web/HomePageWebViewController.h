#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/lists/RefreshControl.h"
#include "kit/lists/ScrollView.h"
#include "kit/text/Label.h"
#include "web/WebBridge.h"
#include "shell/Scenes.h"
#include "web/WebPageController.h"

#include <QPointer>
#include <QString>

#include <functional>

// One page of the site inside a base screen: the screen every other screen opens with an address
// and a title. It sets the guide cookie before loading, reloads on a pull (through a blank page,
// so a refresh always returns to its own address), tells of network changes, refuses every other
// address while offline, and carries out the commands the site's own documents send as
// "kavel-vw://" links, through no other host. With isNeedSecondWebView, every link the user follows
// to another address opens in a second page; frames, redirects and the history load in place.
class HomePageWebViewController : public WebPageController, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static const QString blankPageName;       // "loadNilHTML"
    static constexpr double loadTimeout = 30;

    explicit HomePageWebViewController(QObject *parent = nullptr);
    ~HomePageWebViewController() override;

    // What the opener hands the page, before its view loads.
    void setArguments(const WebPageArguments &arguments);
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }
    bool isNeedSecondWebView() const { return m_isNeedSecondWebView; }
    void setIsNeedSecondWebView(bool need) { m_isNeedSecondWebView = need; }

    // The outlets; null until the view has loaded.
    kit::Label *requestFail() const { return m_requestFail; }
    kit::Label *requestFail2() const { return m_requestFail2; }
    kit::RefreshControl *refreshControl() const { return m_refreshControl; }
    kit::ActivityIndicator *activityIndicator() const { return m_activityIndicator; }
    QString titleMark() const { return m_titleMark; }
    bool isReadyToRefreshWebView() const { return m_flags.isReadyToRefreshWebView; }
    bool isLoadHTML() const { return m_flags.isLoadHTML; }

    // The "login" command: the login screen over the page's wrapper; after a login the page runs
    // "checkfans()".
    void appLogin();
    // The tablet's "video": the detail, then its media URL in the system player.
    void loadRequestWithVideoId(const QString &videoId);
    // cid: the video's id, for the player's report button.
    void playVideoInIPad(const QString &mediaURL, const QString &cid = {});

    // kit::WebViewDelegate
    bool shouldStartLoadWithRequest(kit::WebView *webView, const kit::WebNavigation &navigation) override;
    void webViewDidStartLoad(kit::WebView *webView) override;
    void webViewDidFinishLoad(kit::WebView *webView) override;
    void didFailLoadWithError(kit::WebView *webView, const kit::http::Error &error) override;
    // kit::ScrollViewDelegate
    void scrollViewDidEndDragging(kit::ScrollView *scrollView, bool willDecelerate) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadOwnURL();
    void runCommand(const WebBridge::Link &link);
    void openSecondPage(const QUrl &url);
    void switchTab(const WebBridge::Link &link);
    void openVideo(const QString &videoId);
    void showReachability(int status);
    void centreIndicator();

    QString m_urlString;
    bool m_isNeedSecondWebView = false;

    QPointer<kit::Label> m_requestFail;
    QPointer<kit::Label> m_requestFail2;
    QPointer<kit::RefreshControl> m_refreshControl;
    QPointer<kit::ActivityIndicator> m_activityIndicator;
    QString m_titleMark;
    WebBridge::RefreshFlags m_flags;
    kit::ObserverToken m_reachabilityObserver;
    kit::http::RequestHandle m_detailRequest;
};
