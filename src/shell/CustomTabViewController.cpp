/*
 * Runs the tab shell. viewDidLoad turns up to maximumTabCount entries of the data array into
 * navigation wrappers around root screens chosen by type, styles the bar, and adds a coloured
 * marker view to it. The marker copies the frame of the selected tab's bar button on appearing and
 * on goFirstIndex, and after each selection inside an animation. As its own delegate, the shell
 * rewrites a tab root's list address just before the tab is selected. When offer walls are
 * supported, a delayed call shows the floating get-coins view, which plays two animation stages
 * and then arms its button.
 */
#include "shell/CustomTabViewController.h"

#include "common/KXCommon.h"
#include "user/UserInfo.h"
#include "config/AppConfig.h"
#include "config/InitDocument.h"
#include "config/Share.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/view/Animation.h"
#include "kit/controls/Button.h"
#include "kit/view/Colors.h"
#include "kit/screens/DrawerController.h"
#include "kit/view/Fonts.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarItem.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "shell/CustomNavViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/TabRootViewController.h"

#include <QAbstractButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Home and Hero have their own scenes. Every other type, unknown ones included, gets the table
// scene, and viewDidLoad passes that type on as the cell type.
const kit::Scene<TabRootArguments> &CustomTabViewController::rootSceneForType(int type)
{
    switch (type) {
    case TabEntry::Home:
        return scenes::HomeMainViewController;
    case TabEntry::Hero:
        return scenes::HeroListRequestController;
    default:
        return scenes::HomeTableViewController;
    }
}

QString CustomTabViewController::getNewURLString(const QString &url)
{
    return KXCommon::tabBuildURL(url);
}

QString CustomTabViewController::fixedURL(const QString &url)
{
    return KXCommon::fixedURL(url);
}

QPixmap CustomTabViewController::imageFromColor(const QColor &color)
{
    return kit::imageFromColor(color);
}

QAbstractButton *CustomTabViewController::tabBarButtonForIndex(kit::TabBar *tabBar, int index)
{
    return tabBar ? tabBar->button(index) : nullptr;
}

// Parents are checked first, so a screen inside a tab finds its shell directly. Only when no
// ancestor is a tab shell does it try the screen's drawer container, and without one the key
// window's root if that is a drawer container; the centre is returned only when it is a tab shell.
CustomTabViewController *CustomTabViewController::fromScreen(kit::ViewController *screen)
{
    for (kit::ViewController *c = screen; c; c = c->parentViewController())
        if (auto *tabs = qobject_cast<CustomTabViewController *>(c))
            return tabs;
    kit::DrawerController *drawer = screen ? screen->drawerController() : nullptr;
    if (!drawer)
        if (kit::Window *window = kit::Window::keyWindow())
            drawer = qobject_cast<kit::DrawerController *>(window->rootViewController());
    return drawer ? qobject_cast<CustomTabViewController *>(drawer->centerViewController()) : nullptr;
}

void CustomTabViewController::setGetKavelCoinViewHidden(kit::ViewController *screen, bool hidden)
{
    CustomTabViewController *tabs = fromScreen(screen);
    // Before the first showGetKavelCoinView there is no controller, so early calls do nothing
    // rather than create it.
    if (!tabs || !tabs->m_getKavelCoinController)
        return;
    kit::Animation::begin(u"showJFQ_BUTTON"_s);
    tabs->m_getKavelCoinController->view()->setHidden(hidden);
    kit::Animation::commit();
}

CustomTabViewController::CustomTabViewController(QObject *parent) : kit::TabBarController(parent) {}

CustomTabViewController::~CustomTabViewController() = default;

void CustomTabViewController::setLeftViewController(kit::ViewController *controller)
{
    m_leftViewController = controller;
    // Held here, so that the drawer container letting go of it never ends it.
    if (controller && controller->parent() != this)
        controller->setParent(this);
}

void CustomTabViewController::viewDidLoad()
{
    kit::TabBarController::viewDidLoad();
    setDelegate(this);

    const QColor markerColor = kit::colorFromHex(AppConfig::string(u"btmColor2"_s));
    const QColor barColor = kit::colorFromHex(AppConfig::string(u"btmColor"_s));
    kit::TabBar *bar = tabBar();

    m_selectImage = new kit::ImageView;
    m_selectImage->setBackgroundColor(markerColor);
    bar->addSubview(m_selectImage);

    const kit::Storyboard &storyboard = kit::Storyboard::main();
    // The clamp gives five tabs for six entries, three for three, and none for an empty array.
    const int count = int(std::min<qsizetype>(maximumTabCount, m_dataArray.size()));
    QList<kit::ViewController *> wrappers;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const TabEntry entry = TabEntry::from(m_dataArray.at(i));
        // Every root gets the tab-build rewrite of its entry's url. Home roots also ask for an ad,
        // table roots get the entry type as their cell type, and Hero roots get only the address.
        TabRootArguments arguments{.urlString = getNewURLString(entry.url)};
        if (entry.type == TabEntry::Home)
            arguments.isNeedAd = true;
        else if (entry.type != TabEntry::Hero)
            arguments.cellType = entry.type;
        kit::ViewController *root = storyboard.instantiateViewController(rootSceneForType(entry.type), arguments);
        // Only the root's own title is cleared; the tab titles come from the entry names and are
        // set on each wrapper's item below.
        if (entry.type == TabEntry::Home)
            root->setTitle(QString());
        auto *wrapper = new CustomNavViewController(root);
        wrappers << wrapper;
        names << entry.name;
    }
    setViewControllers(wrappers);

    const QFont titleFont = kit::font(u"Helvetica-Bold"_s, 17);
    for (int i = 0; i < wrappers.size(); ++i) {
        kit::TabBarItem *item = wrappers.at(i)->tabBarItem();
        item->setTitle(names.at(i));
        item->setTitleTextAttributes(kit::TabBarItem::State::Normal, titleFont, Qt::white);
        item->setTitleTextAttributes(kit::TabBarItem::State::Selected, titleFont, Qt::white);
        // Both states use the same white bold font, so the marker alone shows which tab is
        // selected. The title is lifted 13 points.
        item->setTitlePositionAdjustment(QPointF(0, -13));
    }

    bar->setSelectionIndicatorImage(imageFromColor(Qt::transparent).toImage());
    bar->setBackgroundColor(Qt::transparent);
    // Before system version 7 the bar colour is drawn as a background image; from 7 on it becomes
    // an opaque bar tint.
    if (kit::DeviceProfile::current().systemVersion < 7.0) {
        bar->setBackgroundImage(imageFromColor(barColor).toImage());
    } else {
        bar->setTranslucent(false);
        bar->setBarTintColor(barColor);
    }

    // Read once: offer walls switched on after this point get no floating view in this run.
    if (KXADSupport::shareADSupport().supportWallAD())
        kit::after(this, getKavelCoinDelay, [this] { showGetKavelCoinView(); });
}

void CustomTabViewController::viewWillAppear(bool animated)
{
    kit::TabBarController::viewWillAppear(animated);
    // This runs without animation, so the marker jumps to the selected tab instead of sliding from
    // its old frame.
    kit::Animation::performWithoutAnimation([this] { placeMarker(); });
}

void CustomTabViewController::goFirstIndex()
{
    kit::Animation::performWithoutAnimation([this] { placeMarker(); });
}

// Does nothing before viewDidLoad has made the marker. With no button for the selected index, the
// marker collapses to an empty rect rather than keeping an old position.
void CustomTabViewController::placeMarker()
{
    if (!m_selectImage)
        return;
    QAbstractButton *button = tabBarButtonForIndex(tabBar(), selectedIndex());
    m_selectImage->setFrame(button ? kit::frameOf(button) : QRectF());
}

// Always allows the selection. First it rewrites the list address of the tab's top screen, when
// that screen is a TabRootViewController asking for it. A controller that is not among the tabs,
// or a wrapper with no top screen, passes untouched.
bool CustomTabViewController::shouldSelectViewController(kit::TabBarController *tabBarController,
                                                         kit::ViewController *controller)
{
    Q_UNUSED(tabBarController)
    const int index = int(viewControllers().indexOf(controller));
    auto *nav = qobject_cast<kit::NavigationController *>(controller);
    kit::ViewController *top = nav ? nav->topViewController() : controller;
    if (index < 0 || !top)
        return true;
    auto *root = qobject_cast<TabRootViewController *>(top);
    switch (root ? root->selectionRewrite() : TabRootViewController::SelectionRewrite::None) {
    case TabRootViewController::SelectionRewrite::Home:
        // The home list is always entry 0's, wherever the home tab sits.
        root->setUrlString(KXCommon::homeSelectURL(TabEntry::from(m_dataArray.value(0)).url));
        break;
    case TabRootViewController::SelectionRewrite::Table:
        // Table roots use their own entry: selecting tab 2 rewrites from the url of
        // m_dataArray[2]. An index past the array gives an empty variant through value().
        root->setUrlString(KXCommon::tableSelectURL(TabEntry::from(m_dataArray.value(index)).url));
        break;
    case TabRootViewController::SelectionRewrite::None:
        break;
    }
    return true;
}

// The marker move runs inside the animation named "goMove", so it slides to the newly selected
// tab.
void CustomTabViewController::didSelectViewController(kit::TabBarController *tabBarController,
                                                      kit::ViewController *controller)
{
    Q_UNUSED(tabBarController)
    Q_UNUSED(controller)
    kit::Animation::begin(u"goMove"_s);
    placeMarker();
    kit::Animation::commit();
}

// Runs at most once per shell, because a live controller stops a second call. The coin view is
// parented to the shell, so setGetKavelCoinViewHidden and the button action can find it.
void CustomTabViewController::showGetKavelCoinView()
{
    if (m_getKavelCoinController)
        return;
    auto *coin = kit::Storyboard::main().instantiateAs<GetKavelCoinViewController>(scenes::GetKavelCoinViewController);
    coin->setParent(this);
    m_getKavelCoinController = coin;

    // The view starts 200 points above the shell's bottom with the coin transparent. Over one
    // second it eases down to 108 above the bottom while the coin fades in and the bar shrinks to
    // zero width. For a 568-point-tall shell, y goes from 368 to 460.
    const double height = view()->frame().height();
    kit::View *coinView = coin->view();
    kit::Animation::performWithoutAnimation([&] {
        coinView->setFrame(QRectF(3, height - 200, 122, 52));
        view()->addSubview(coinView);
        coinView->raise();
        coinView->show();
        coin->titleLabelContent()->setText(Share::sharedShare().jifenName());
        coin->getKavelCoin_1()->setAlpha(0);
    });

    kit::Animation::animate(
        this, 1.0, 0, kit::AnimationCurve::EaseIn,
        [&] {
            coin->getKavelCoin_1()->setAlpha(1);
            kit::setFrame(coin->getKavelCoin_2(), QRectF(26, 11, 0, 36));
            coinView->setFrame(QRectF(3, height - 108, 122, 52));
        },
        [this](bool) {
            // The pointer is read again here, so if the controller was destroyed during the first
            // stage, the second stage is skipped.
            GetKavelCoinViewController *coin = m_getKavelCoinController;
            if (!coin)
                return;
            coin->getKavelCoin_2()->show();
            // In the second stage the bar, now shown, grows from 0 to 95 points wide over half a
            // second; then finishGetKavelCoinView swaps the parts for the button.
            kit::Animation::animate(
                this, 0.5, 0, kit::AnimationCurve::EaseInOut,
                [coin] { kit::setFrame(coin->getKavelCoin_2(), QRectF(26, 11, 95, 36)); },
                [this](bool) { finishGetKavelCoinView(); });
        });
}

// Leaves only the button and the title above it visible. The button's action is connected here, so
// the badge cannot be tapped until both animation stages have ended.
void CustomTabViewController::finishGetKavelCoinView()
{
    GetKavelCoinViewController *coin = m_getKavelCoinController;
    if (!coin)
        return;
    coin->getKavelCoin_1()->hide();
    coin->getKavelCoin_2()->hide();
    coin->getKavelButton()->show();
    coin->view()->bringSubviewToFront(coin->titleLabelContent());
    coin->getKavelButton()->addTarget(coin, &GetKavelCoinViewController::getKavelButtonAction);
}
