/*
 * Runs one web page screen. viewDidLoad builds the web view, the failure labels, the
 * pull-to-refresh control, the spinner and a reachability observer, then loads m_urlString while
 * ignoring cached data. A pull sets a flag; the end of the drag loads a blank page, and when that
 * load finishes the page loads its own address again. Every navigation goes through
 * WebBridge::decideLoad, which allows it, refuses it, runs a bridge command or opens a second
 * page. Commands and second pages are deferred with kit::mainAsync. The web view's delegate is set
 * in viewDidAppear and cleared in viewWillDisappear.
 */
#include "web/HomePageWebViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/TabBarController.h"
#include "kit/services/SystemBrowser.h"
#include "kit/view/Fonts.h"
#include "shell/CustomNavViewController.h"
#include "shell/Scenes.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "web/WebPagesLog.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The resource's base name; blankPage adds the "html" extension.
const QString HomePageWebViewController::blankPageName = u"loadNilHTML"_s;

namespace {

// Both failure labels start hidden. didFailLoadWithError shows them and webViewDidStartLoad hides
// them again. The mask keeps them full width and lets them float vertically.
kit::Label *makeFailureLabel(const QRectF &frame, const QString &text, double size)
{
    auto *label = new kit::Label(frame);
    label->setText(text);
    label->setFont(kit::systemFont(size));
    label->setTextColor(QColor(0x99, 0x99, 0x99));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setHidden(true);
    kit::setAutoresizingMask(label, kit::FlexibleWidth | kit::FlexibleTopMargin | kit::FlexibleBottomMargin);
    return label;
}

QString blankPage()
{
    QFile file(kit::Bundle::mainBundle().pathForResource(HomePageWebViewController::blankPageName, u"html"_s));
    // A file that cannot be opened gives an empty string rather than an error, and the caller
    // loads that.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

HomePageWebViewController::HomePageWebViewController(QObject *parent) : WebPageController(parent) {}

void HomePageWebViewController::setArguments(const WebPageArguments &arguments)
{
    // Only stored here. The first load happens in viewDidLoad, and later pull refreshes and the
    // same-address check read m_urlString again.
    m_urlString = arguments.urlString;
    setTitle(arguments.title);
    setIsPresent(arguments.isPresent);
    m_isNeedSecondWebView = arguments.isNeedSecondWebView;
}

HomePageWebViewController::~HomePageWebViewController()
{
    // The observer's lambda captures this, so it must be removed before the object goes away. The
    // scroll delegate was set to this in viewDidLoad.
    m_reachabilityObserver.remove();
    if (webView())
        webView()->scrollView()->setDelegate(nullptr);
}

void HomePageWebViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    // Kept because viewWillAppear empties the title and shows m_titleMark in the nav bar instead.
    m_titleMark = title();
    setNavLeftModel(0);

    setGuideCookie();

    buildWebView(false);
    kit::WebView *web = webView();
    web->scrollView()->setDelegate(this);
    web->setOpaque(false);

    kit::View *root = view();
    const QRectF bounds = root->bounds();
    const double middle = (bounds.height() - WebToolbar::kHeight) / 2;
    // Both labels hang around the middle of the area above the toolbar: the first is 30 points
    // above it and 24 high, the second starts there and is 20 high, leaving a 6-point gap.
    m_requestFail = makeFailureLabel(QRectF(0, middle - 30, bounds.width(), 24), u"网页加载失败"_s, 17);
    m_requestFail2 = makeFailureLabel(QRectF(0, middle, bounds.width(), 20), u"下拉可以重新加载"_s, 13);
    root->addSubview(m_requestFail);
    root->addSubview(m_requestFail2);

    m_refreshControl = new kit::RefreshControl(web->scrollView());
    // Only raises the flag; the reload itself waits for scrollViewDidEndDragging, so nothing
    // reloads in the middle of a pull.
    connect(m_refreshControl, &kit::RefreshControl::valueChanged, this,
            [this] { m_flags.isReadyToRefreshWebView = true; });

    loadOwnURL();

    m_activityIndicator = new kit::ActivityIndicator(kit::ActivityIndicator::Style::WhiteLarge);
    m_activityIndicator->setColor(Qt::gray);
    m_activityIndicator->setHidesWhenStopped(true);
    m_activityIndicator->sizeToFit();
    root->addSubview(m_activityIndicator);
    centreIndicator();

    // The token is kept so the destructor can remove the observer.
    m_reachabilityObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::Reachability::changedNotification,
        [this](const kit::Notification &) { showReachability(int(kit::Reachability::instance().status())); });
    // Reports the current state once at once, so a screen opened while offline shows its toast.
    showReachability(int(kit::Reachability::instance().status()));
}

void HomePageWebViewController::centreIndicator()
{
    if (!m_activityIndicator)
        return;
    QRectF frame = m_activityIndicator->frame();
    // Keeps the spinner's size and centres it 20 points above the view's centre. viewDidAppear
    // repeats this in case the bounds changed after viewDidLoad.
    frame.moveCenter(view()->bounds().center() - QPointF(0, 20));
    m_activityIndicator->setFrame(frame);
}

void HomePageWebViewController::showReachability(int status)
{
    // The status arrives as an int and is cast back. Wi-Fi shows nothing; only cellular and no
    // network get a toast.
    switch (kit::Reachability::Status(status)) {
    case kit::Reachability::Status::Cellular:
        kit::Toast::show(view(), u"你刚离开了Wi-Fi，小心流量哦~"_s, 3.0, kit::Toast::Position::Center);
        break;
    case kit::Reachability::Status::None:
        kit::Toast::show(view(), u"没有网络"_s, 3.0, kit::Toast::Position::Bottom);
        break;
    case kit::Reachability::Status::WiFi:
        break;
    }
}

void HomePageWebViewController::loadOwnURL()
{
    webView()->loadRequest(QUrl(m_urlString), kit::http::CachePolicy::ReloadIgnoringLocalData, loadTimeout);
}

void HomePageWebViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(m_titleMark);
    setTitle(QString());
}

void HomePageWebViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    centreIndicator();
    if (webView())
        webView()->setDelegate(this);
}

// While another screen covers the page, its loads go unchecked and its bridge links do nothing.
void HomePageWebViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavTitleHidden(true);
    if (webView())
        webView()->setDelegate(nullptr);
    // The delegate has just been cleared, so no load callback will stop these; they are ended here
    // so they don't keep running off screen.
    if (m_refreshControl)
        m_refreshControl->endRefreshing();
    if (m_activityIndicator)
        m_activityIndicator->stopAnimating();
}

void HomePageWebViewController::webViewDidStartLoad(kit::WebView *webView)
{
    Q_UNUSED(webView)
    m_activityIndicator->startAnimating();
    m_requestFail->setHidden(true);
    m_requestFail2->setHidden(true);
}

void HomePageWebViewController::webViewDidFinishLoad(kit::WebView *webView)
{
    // The toolbar's back and forward state follows the web view's history.
    toolbar()->updateHistory(webView);
    m_refreshControl->endRefreshing();
    m_activityIndicator->stopAnimating();
    // This load was the blank page from a pull. The flag is cleared before loadOwnURL, so the
    // finish of the real page does not reload again.
    if (m_flags.isLoadHTML) {
        m_flags.isLoadHTML = false;
        loadOwnURL();
    }
}

void HomePageWebViewController::didFailLoadWithError(kit::WebView *webView, const kit::http::Error &error)
{
    Q_UNUSED(webView)
    m_refreshControl->endRefreshing();
    m_requestFail->setHidden(false);
    m_requestFail2->setHidden(false);
    // Raised so the labels sit above the web view.
    m_requestFail->raise();
    m_requestFail2->raise();
    m_activityIndicator->stopAnimating();
    // A toast appears only when errorBannerTitle has text for this error code.
    const QString text = KXCommon::errorBannerTitle(error.code, QString());
    if (!text.isEmpty())
        kit::Toast::show(view(), text, 1.0, kit::Toast::Position::Center);
}

// The forward step that used to follow every drag is left out: after the user went back, any drag
// threw the page forward again.
void HomePageWebViewController::scrollViewDidEndDragging(kit::ScrollView *scrollView, bool willDecelerate)
{
    Q_UNUSED(scrollView)
    Q_UNUSED(willDecelerate)
    if (!m_refreshControl->isRefreshing()) {
        m_flags.isReadyToRefreshWebView = false;
        m_refreshControl->endRefreshing();
    }
    if (m_flags.isReadyToRefreshWebView) {
        m_flags.isLoadHTML = true;
        webView()->loadHTMLString(blankPage());
    }
}

bool HomePageWebViewController::shouldStartLoadWithRequest(kit::WebView *webView, const kit::WebNavigation &navigation)
{
    Q_UNUSED(webView)
    const QUrl &url = navigation.url;
    const bool offline = kit::Reachability::instance().status() == kit::Reachability::Status::None;
    // A second page is for what the user opens: not a frame of the page, not where a server or the
    // history sends it.
    const bool userOpened = navigation.isMainFrame && (navigation.type == kit::WebNavigationType::LinkClicked
                                                       || navigation.type == kit::WebNavigationType::FormSubmitted);
    const WebBridge::LoadDecision decision =
        WebBridge::decideLoad(m_flags, url.toString(QUrl::FullyEncoded), WebBridge::isSameURL(url, m_urlString),
                              offline, m_isNeedSecondWebView && userOpened);
    switch (decision.action) {
    case WebBridge::LoadAction::Allow:
        return true;
    case WebBridge::LoadAction::Refuse:
        return false;
    case WebBridge::LoadAction::RunCommand:
        // After the decision: what a command opens must not be made inside the engine's callback.
        if (mayUseBridge(decision.link, navigation))
            kit::mainAsync(this, [this, link = decision.link] { runCommand(link); });
        return false;
    case WebBridge::LoadAction::OpenSecondPage:
        kit::mainAsync(this, [this, url] { openSecondPage(url); });
        return false;
    }
    // Reached only with a value outside the enum; the navigation is refused.
    return false;
}

void HomePageWebViewController::openSecondPage(const QUrl &url)
{
    kit::ViewController *second = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController,
        {.urlString = url.toString(QUrl::FullyEncoded), .title = u"详情"_s, .isPresent = true});
    presentViewController(new CustomNavViewController(second), true);
}

void HomePageWebViewController::runCommand(const WebBridge::Link &link)
{
    using WebBridge::Command;
    switch (link.command) {
    case Command::Video:
        // A video command with an empty argument is ignored.
        if (!link.argument.isEmpty())
            openVideo(link.argument);
        return;
    case Command::SwitchTab:
        switchTab(link);
        return;
    case Command::Loaded:
        // The page reports itself loaded. The QPointers are checked because the controls may
        // already be gone.
        if (m_refreshControl)
            m_refreshControl->endRefreshing();
        if (m_activityIndicator)
            m_activityIndicator->stopAnimating();
        return;
    case Command::QQLogin:
        runQQLogin(link);
        return;
    case Command::Login:
        appLogin();
        return;
    case Command::OpenOut:
    case Command::Download:
        // externalURL gives no value for a link it cannot turn into an address, and such links are
        // dropped.
        if (const std::optional<QUrl> url = WebBridge::externalURL(link))
            kit::SystemBrowser::openURL(*url);
        return;
    // These commands are recognised but do nothing on this screen.
    case Command::Home:
    case Command::OpenIn:
    case Command::Game:
    case Command::Other:
        return;
    }
}

void HomePageWebViewController::openVideo(const QString &videoId)
{
    // A tablet fetches the video's detail and plays its media address. A phone presents the phone
    // storyboard's play screen with the id.
    if (kit::DeviceProfile::current().isTablet()) {
        loadRequestWithVideoId(videoId);
        return;
    }
    const kit::Storyboard &phone = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone));
    kit::ViewController *player = phone.instantiateViewController(scenes::MyVideoPlayController, {.videoID = videoId});
    presentViewController(new CustomNavViewController(player), true);
}

// A page outside the tab shell has no tabs to switch.
void HomePageWebViewController::switchTab(const WebBridge::Link &link)
{
    kit::TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    const QList<kit::ViewController *> screens = tabs->viewControllers();
    // Given the number of tabs; no value means the link names no usable index, and nothing
    // changes.
    const std::optional<int> index = WebBridge::tabIndex(link, int(screens.size()));
    if (!index)
        return;
    tabs->setSelectedIndex(*index);
    // After the selection changes, the tab bar's delegate, if any, hears about it with the screen
    // at that index.
    if (kit::TabBarControllerDelegate *delegate = tabs->delegate())
        delegate->didSelectViewController(tabs, screens.at(*index));
}

void HomePageWebViewController::appLogin()
{
    presentLogin(navigationController());
}

void HomePageWebViewController::loadRequestWithVideoId(const QString &videoId)
{
    // An earlier request is cancelled, so only the latest video's reply can start playback.
    m_detailRequest.cancel();
    m_detailRequest = VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
        this, videoId,
        [this, videoId](const QVariant &reply) {
            QVariant detail;
            // A list reply uses its first element and an empty list ends here. A map is used as
            // is. Any other reply leaves detail empty, so no address is found and nothing plays.
            if (kit::isList(reply)) {
                const QVariantList list = reply.toList();
                if (list.isEmpty())
                    return;
                detail = list.first();
            } else if (kit::isMap(reply)) {
                detail = reply;
            }
            const QString mediaURL = kit::stringValue(kit::valueAt(detail, u"flv"_s));
            // Only a non-empty "flv" value is played.
            if (!mediaURL.isEmpty())
                playVideoInIPad(mediaURL, videoId);
        },
        [](const kit::http::Error &) {
            // A request failure shows a plain alert and nothing else.
            auto *alert = new kit::AlertView(u"提示"_s, u"视频获取失败"_s, u"确定"_s);
            alert->show();
        });
}

void HomePageWebViewController::playVideoInIPad(const QString &mediaURL, const QString &cid)
{
    // The reply names what the player opens: a web address, never a local file.
    const QUrl url(mediaURL, QUrl::StrictMode);
    // Rejects an invalid address, any scheme other than http or https, and an empty host; a
    // "file:" address fails the scheme check.
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty()) {
        qCWarning(lcWebPages) << "a media address that is not a web address was not played";
        return;
    }
    kit::ViewController *player =
        kit::Storyboard::main().instantiateViewController(scenes::MyPlayViewController, {.contentURL = url, .cid = cid});
    presentViewController(player, true);
}
