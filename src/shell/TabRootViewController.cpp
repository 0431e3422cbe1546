/*
 * Stores the values the tab shell hands in, sets up the shared bar, and keeps the shell's drawer
 * screen as the drawer's left side only while this tab root is on screen. Appearing installs it
 * and disappearing removes it. The drawer button reinstalls it before toggling, and the bar
 * buttons push through the base with a guarded closure that hides the floating get-coins view.
 */
#include "shell/TabRootViewController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/Storyboard.h"
#include "shell/CustomTabViewController.h"


using namespace Qt::StringLiterals;

TabRootViewController::TabRootViewController(QObject *parent) : UserNavViewController(parent) {}

void TabRootViewController::setArguments(const TabRootArguments &arguments)
{
    setUrlString(arguments.urlString);
    m_cellType = arguments.cellType;
    m_isNeedAd = arguments.isNeedAd;
}

void TabRootViewController::setUrlString(const QString &urlString)
{
    // An unchanged address emits nothing, so a screen that reloads on urlStringChanged is not
    // reloaded for the same value.
    if (urlString == m_urlString)
        return;
    m_urlString = urlString;
    Q_EMIT urlStringChanged(urlString);
}

void TabRootViewController::setUpTabRootBar()
{
    setNavLeftModel(1);
    isNavLeftleftImageLogoHidden(false);
    isNavRightkavelCoinButtonHidden(false);
    if (!kit::DeviceProfile::current().isTablet())
        setNavRightMoreModel(0);
    setNavRightLastButtonModel(3);
}

void TabRootViewController::installDrawer()
{
    CustomTabViewController *tabs = CustomTabViewController::fromScreen(this);
    kit::DrawerController *drawer = drawerController();
    // Installs only when both containers exist and the shell has a drawer screen, and skips the
    // set when that screen is already the left side.
    if (tabs && drawer && tabs->leftViewController()
        && drawer->leftDrawerViewController() != tabs->leftViewController())
        drawer->setLeftDrawerViewController(tabs->leftViewController());
}

void TabRootViewController::removeDrawer()
{
    if (kit::DrawerController *drawer = drawerController())
        drawer->setLeftDrawerViewController(nullptr);
}

void TabRootViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    installDrawer();
}

void TabRootViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    m_isSearchPush = false;
    installDrawer();
}

void TabRootViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    // After a push from the last bar button, the left side goes as soon as the screen starts to
    // leave; viewDidDisappear removes it again either way.
    if (m_isSearchPush)
        removeDrawer();
}

void TabRootViewController::viewDidDisappear(bool animated)
{
    UserNavViewController::viewDidDisappear(animated);
    removeDrawer();
}

void TabRootViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    installDrawer();
    if (kit::DrawerController *drawer = drawerController())
        drawer->toggleDrawerSide(kit::DrawerSide::Left, true);
}

void TabRootViewController::toPushNav(kit::Button *sender)
{
    if (!sender)
        return;
    // The closure is wrapped by kit::guard together with this screen before it is handed to the
    // base's push.
    auto hideFloatingView = kit::guard(this, [this] { CustomTabViewController::setGetKavelCoinViewHidden(this, true); });
    if (sender->tag() == lastButtonTag)
        m_isSearchPush = true;
    pushForBarButton(sender->tag(), hideFloatingView);
}
