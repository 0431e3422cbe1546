/*
 * Shows the first screen: a splash image and spinner while the init document is fetched. A failed
 * or unusable answer shows an error banner and tries again after retryDelay, repeating for as long
 * as it fails. A usable answer stores the menu, then, after the completion returns, builds the
 * drawer container with its left drawer and tab bar. That container replaces this screen as the
 * root of the app delegate's window.
 */
#include "app/WelcomeViewController.h"

#include "app/AppDelegate.h"
#include "common/KXCommon.h"
#include "config/Edition.h"
#include "config/InitDocument.h"
#include "config/Share.h"
#include "kit/core/Bundle.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/http/WebImageLoader.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/overlays/Banner.h"
#include "kit/controls/ImageView.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "shell/CustomTabViewController.h"
#include "shell/LeftViewController.h"
#include "shell/MMCustomViewController.h"
#include "shell/Scenes.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWelcome, "kavel.app.welcome")

namespace {

// The app delegate's window, else the one this screen shows in.
kit::Window *hostWindow(kit::ViewController *screen)
{
    // The delegate's window wins, so the shell can be installed even before this screen's view is
    // in a window.
    if (AppDelegate *delegate = AppDelegate::shared(); delegate && delegate->window())
        return delegate->window();
    return screen->isViewLoaded() ? qobject_cast<kit::Window *>(screen->view()->window()) : nullptr;
}

} // namespace

WelcomeViewController::WelcomeViewController(QObject *parent) : kit::ViewController(parent) {}

WelcomeViewController::~WelcomeViewController()
{
    // Cancelling both keeps a late reply or the retry timer from calling back into a destroyed
    // screen.
    m_request.cancel();
    m_retry.cancel();
}

QString WelcomeViewController::splashImageName(const kit::DeviceProfile &device)
{
    if (device.isTablet())
        return device.scale == 2 ? u"Default-7_ipad_landscape2x.png"_s : u"Default-7_ipad_landscape.png"_s;
    // Phones are told apart by pixel size: a 320×568 screen at scale 2 is 640×1136 and gets the
    // tall image. Any other phone gets the default one.
    const QSizeF pixels = device.screenSize * device.scale;
    return pixels == QSizeF(640, 1136) ? u"Default-568h@2x.png"_s : u"Default@2x.png"_s;
}

void WelcomeViewController::loadView()
{
    const QSizeF screen = kit::DeviceProfile::current().screenSize;
    auto *root = new kit::View(QRectF(QPointF(0, 0), screen));
    root->setBackgroundColor(Qt::black);
    m_WelcomeImage = new kit::ImageView(root->bounds(), root);
    m_WelcomeImage->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    kit::setAutoresizingMask(m_WelcomeImage, kit::FlexibleWidth | kit::FlexibleHeight);
    m_ActivityIndicator = new kit::ActivityIndicator(kit::ActivityIndicator::Style::White, root);
    m_ActivityIndicator->sizeToFit();
    const QSizeF spinner = m_ActivityIndicator->frame().size();
    // The spinner is centred across the screen, with its top at 78% of the height. On a
    // 568-point-high screen that is y 443.04.
    m_ActivityIndicator->setFrame(QRectF(QPointF((screen.width() - spinner.width()) / 2, screen.height() * 0.78),
                                         spinner));
    setView(root);
}

void WelcomeViewController::viewDidLoad()
{
    // The request goes out first: the image only fills the wait for it.
    getInitControllerData();
    // Decoded off the UI thread: on a fast network the shell replaces the splash before it is ever seen.
    kit::Bundle::mainBundle().imageAsync(splashImageName(kit::DeviceProfile::current()), this, [this](const QPixmap &image) {
        // The image arrives later, so the view is checked first in case it is already gone.
        if (m_WelcomeImage)
            m_WelcomeImage->setImage(image);
    });
    m_ActivityIndicator->startAnimating();
    // The window never leaves portrait, so there is no status-bar orientation to set.
}

void WelcomeViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    setStatusBarHidden(true);
}

void WelcomeViewController::setStatusBarHidden(bool hidden)
{
    if (kit::Window *window = hostWindow(this))
        window->setStatusBarHidden(hidden);
}

void WelcomeViewController::getInitControllerData()
{
    const QString url = InitDocument::requestURL();
    const EditionId edition = appIdFromInitURL();
    // Runs on every attempt, retries included, so the ad switches are fetched again each time.
    KXADSupport::shareADSupport().requestForSupportADorNot();
    Share::sharedShare().setAppID_new(edition.text);

    m_request = KXCommon::sharedCommon().requestGETInViewController(
        this, url,
        [this](const kit::http::Response &, const QVariant &json) {
            const InitDocument document(json);
            // Nothing to build a shell from: as good as no answer, so it is asked for again.
            if (!document.hasUsableTab()) {
                qCWarning(lcWelcome) << "the init document holds no usable tab";
                initFetchFailed();
                return;
            }
            m_ActivityIndicator->stopAnimating();
            m_uiDataDic = document.menu();
            Share::sharedShare().setJifenName(document.jifenName());
            // The status bar, hidden while the splash shows, returns just before the shell takes
            // over.
            setStatusBarHidden(false);
            // After this completion has returned.
            kit::mainAsync(this, [this] { turnToTabBarViewController(); });
        },
        [this](const kit::http::Response &, const kit::http::Error &) { initFetchFailed(); });
}

void WelcomeViewController::initFetchFailed()
{
    m_ActivityIndicator->stopAnimating();
    kit::Banner::show(view(), kit::Banner::Type::Error, u"获取数据异常"_s);
    // Each failure schedules one retry, and each retry fetches again, so attempts continue every 2
    // s until one succeeds.
    m_retry = kit::after(this, retryDelay, [this] { reLoadGetInitControllerData(); });
}

void WelcomeViewController::reLoadGetInitControllerData()
{
    kit::Banner::show(view(), kit::Banner::Type::Message, u"正在重新加载，请稍后。。。"_s);
    m_ActivityIndicator->startAnimating();
    getInitControllerData();
}

void WelcomeViewController::turnToTabBarViewController()
{
    const kit::Storyboard &storyboard = kit::Storyboard::main();
    // The drawer gets the menu's "chouti" entries and the tab bar its "tab" entries.
    const QVariantList drawerEntries = kit::listValue(kit::valueAt(m_uiDataDic, u"chouti"_s));
    const QVariantList tabEntries = kit::listValue(kit::valueAt(m_uiDataDic, u"tab"_s));

    auto *left = storyboard.instantiateAs<LeftViewController>(scenes::LeftViewController);
    left->setDataArray(drawerEntries);

    auto *center = storyboard.instantiateAs<CustomTabViewController>(scenes::CustomTabViewController);
    center->setDataArray(tabEntries);
    center->setLeftViewController(left);

    auto *container = new MMCustomViewController(center, left);
    container->setMaximumLeftDrawerWidth(leftDrawerWidth);
    container->setShouldStretchDrawer(false);
    container->setOpenDrawerGestureModeMask(kit::OpenDrawerGestureMode::All);
    container->setCloseDrawerGestureModeMask(kit::CloseDrawerGestureMode::All);

    kit::Window *window = hostWindow(this);
    // Without a window the container is deleted and the splash stays on screen.
    if (!window) {
        qCWarning(lcWelcome) << "no window to show the shell in";
        delete container;
        return;
    }
    // Replacing the root removes this screen from the window.
    window->setRootViewController(container);
    window->makeKeyAndVisible();
}

void WelcomeViewController::didReceiveMemoryWarning()
{
    // Frees only the image loader's memory cache.
    kit::WebImageLoader::shared().clearMemory();
}
