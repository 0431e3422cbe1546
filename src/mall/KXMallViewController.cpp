/*
 * The mall screen: a grid of items in a collection view under a header that shows the user's
 * points, with pull-to-refresh, load-more, a refresh button for an empty grid and a progress HUD.
 * Points come from a SiteClient request and pages from MallGrid. Two done flags let endLoad finish
 * a pull-to-refresh only when both have answered. Exchanges go through MallExchange, whose hooks
 * read the points, use the HUD and ask for a refresh. Each accessor calls view() first so the
 * subviews exist. Whatever navigation bar background image is there on appear is put back on
 * disappear.
 */
#include "mall/KXMallViewController.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/NavigationItem.h"
#include "kit/screens/Storyboard.h"
#include "kit/services/Analytics.h"
#include "kit/services/RatingPrompt.h"
#include "kit/services/WapsSDK.h"
#include "kit/view/Fonts.h"
#include "mall/MallHeader.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "net/SiteClient.h"
#include "shell/CustomTabViewController.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

// Shown once per context, on the screen's first appearance.
const QString KXMallViewController::toastText = u"每天暂可获10次积分"_s;

namespace {

constexpr double kBackArrowSide = 20;
constexpr double kBackTouchSide = 44;
// How much nearer the screen's edge than the bar's margin the flat bars' left items sit.
constexpr double kFlatBarLead = 13;

// The toast shows once in a run (the current context).
struct MallToast {
    // Kept as a service of the current context, so a new context shows the toast again.
    bool shown = false;
};
} // namespace

KXMallViewController::KXMallViewController(QObject *parent) : UserNavViewController(parent) {}

KXMallViewController::~KXMallViewController()
{
    // Drops a points request still on its way, whose callbacks use this object.
    m_pointsRequest.cancel();
}

kit::CollectionView *KXMallViewController::collectionView()
{
    // view() runs viewDidLoad on first use; before that the member is null.
    view();
    return m_collectionView;
}

kit::Button *KXMallViewController::emptyRefreshButton()
{
    view();
    return m_emptyRefreshButton;
}

kit::Button *KXMallViewController::backButton()
{
    view();
    return m_backButton;
}

kit::Button *KXMallViewController::moreOptionButton()
{
    view();
    return m_moreOptionButton;
}

kit::ProgressHUD *KXMallViewController::hud()
{
    view();
    return m_hud;
}

bool KXMallViewController::isLoading() const
{
    // Busy while the points request, a grid page or an exchange is in progress.
    return m_pointsRequest.isActive() || (m_grid && m_grid->isLoading())
           || (m_exchange && m_exchange->isExchanging());
}

void KXMallViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    kit::View *root = view();
    root->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
    const QRectF bounds = root->bounds();

    // The arrow is drawn 20 x 20 where the bar puts a 20-point item; the button around it takes
    // taps over the 44 points every other back button takes, as the phone's bar gives its items.
    const bool flatBar = kit::DeviceProfile::current().systemVersion >= 7.0;
    // On bars from system version 7.0 the arrow is moved 13 points right inside the button.
    const double lead = flatBar ? kFlatBarLead : 0;
    m_backButton = new kit::Button(QRectF(0, 0, kBackTouchSide, kBackTouchSide));
    // Insets top 12, left lead, bottom 12, right 44 − 20 − lead: on a flat bar 13 and 11, leaving
    // 20 × 20 for the arrow; otherwise 0 and 24.
    m_backButton->setImageEdgeInsets(kit::edgeInsets(12, lead, 12, kBackTouchSide - kBackArrowSide - lead));
    m_backButton->setImageNamed(u"back"_s);
    m_backButton->setShowsTouchWhenHighlighted(true);
    m_backButton->addTarget(this, &KXMallViewController::actionForBackButton);
    QList<kit::BarButtonItem> left;
    if (flatBar)
        left << kit::BarButtonItem::fixedSpace(-kFlatBarLead);
    left << kit::BarButtonItem::customView(m_backButton);
    navigationItem()->setLeftBarButtonItems(left);

    m_moreOptionButton = new kit::Button(QRectF(0, 0, 30, 30));
    m_moreOptionButton->setImageNamed(u"moreBtn"_s);
    m_moreOptionButton->setShowsTouchWhenHighlighted(true);
    m_moreOptionButton->addTarget(this, &KXMallViewController::actionForMoreOptionButton);
    navigationItem()->setRightBarButtonItem(kit::BarButtonItem::customView(m_moreOptionButton));

    m_collectionView = new kit::CollectionView(bounds, root);
    m_collectionView->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
    kit::setAutoresizingMask(m_collectionView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_collectionView->registerSupplementaryClass<MallHeader>(kit::CollectionView::elementKindSectionHeader(),
                                                             MallHeader::identifier);

    // Covers the view below the header, e.g. a 480-high view less the header's height, so a tap
    // anywhere there refreshes.
    m_emptyRefreshButton = new kit::Button(
        QRectF(0, MallHeader::height, bounds.width(), bounds.height() - MallHeader::height), root);
    m_emptyRefreshButton->setTitle(u"暂无商品，点击刷新"_s);
    m_emptyRefreshButton->setTitleFont(kit::systemFont(15));
    m_emptyRefreshButton->setTitleColor(QColor(0x99, 0x99, 0x99));
    kit::setAutoresizingMask(m_emptyRefreshButton, kit::FlexibleWidth | kit::FlexibleHeight);
    m_emptyRefreshButton->addTarget(this, &KXMallViewController::actionForEmptyRefreshButton);
    m_emptyRefreshButton->hide();

    m_hud = new kit::ProgressHUD(root);
    m_hud->setLabelText(u"加载中"_s);

    MallGrid::Hooks gridHooks;
    // Clears the page flag so endLoad waits for this page during a refresh; didFinishPage sets it
    // again.
    gridHooks.willRequestPage = [this] {
        m_requestItemsForPageIndexDone = false;
        m_hud->show(true);
    };
    gridHooks.didFinishPage = [this](int, const QVariant *) {
        m_requestItemsForPageIndexDone = true;
        endLoad();
    };
    gridHooks.exchange = [this](kit::Button *sender) { actionForExchangeButton(sender); };
    gridHooks.header = [this](kit::CollectionView *grid, const kit::IndexPath &indexPath) {
        return header(grid, indexPath);
    };
    gridHooks.headerHeight = MallHeader::height;
    m_grid = new MallGrid(this, m_collectionView, m_emptyRefreshButton, std::move(gridHooks));

    auto *loadMore = new kit::LoadMoreControl(m_collectionView);
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] {
        // The page index comes from how many items the grid already holds.
        requestItemsForPageIndex(MallRules::loadMorePageIndex(int(m_grid->itemsArray().size())));
    });
    new kit::RefreshControl(m_collectionView);
    // A drag that ends with the refresh control refreshing starts the reload.
    connect(m_collectionView, &kit::ScrollView::didEndDragging, this, [this] { scrollViewDidEndDragging(); });
    m_collectionView->setAlwaysBounceVertical(true);

    MallExchange::Hooks exchangeHooks;
    exchangeHooks.points = [this] { return m_points; };
    exchangeHooks.hud = [this] { return m_hud.data(); };
    exchangeHooks.refresh = [this] { refreshAfterExchange(); };
    exchangeHooks.reloadGrid = [this] { m_collectionView->reloadData(); };
    m_exchange = new MallExchange(MallRules::Copy::MallScreen, this, std::move(exchangeHooks));
}

kit::CollectionReusableView *KXMallViewController::header(kit::CollectionView *grid, const kit::IndexPath &indexPath)
{
    auto *header = qobject_cast<MallHeader *>(grid->dequeueReusableSupplementaryViewOfKind(
        kit::CollectionView::elementKindSectionHeader(), MallHeader::identifier, indexPath));
    if (!header)
        return nullptr;
    // A reused header keeps its text, which the points response may already have updated; the
    // label of the latest header is the one that response writes to.
    if (header->pointsLabel()->text().isEmpty())
        header->pointsLabel()->setText(MallRules::balanceMarkup(m_points));
    m_pointsLabel = header->pointsLabel();
    header->coinstoreButton()->setTitle(u"赚取积分"_s);
    header->coinstoreButton()->addTarget(this, &KXMallViewController::earnPoints);
    return header;
}

void KXMallViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    // Loads only when pushed, not when coming back from a screen pushed over this one.
    if (isMovingToParentViewController()) {
        requestUserPoints();
        requestItemsForPageIndex(0);
    }
    const QString name = Share::sharedShare().jifenName();
    setNavTitle(name);
    kit::Analytics::beginPage(name);
    if (kit::NavigationController *nav = navigationController())
        m_originNaviBarBackgroundImage = nav->navigationBar()->backgroundImage();
}

void KXMallViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    // A reference into the context's service, so setting it below lasts for the run.
    bool &shown = kit::Context::current().service<MallToast>().shown;
    if (shown)
        return;
    kit::Toast::show(view(), toastText, 3.0, kit::Toast::positionNamed(u"bottom"_s));
    shown = true;
}

void KXMallViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavTitleHidden(true);
}

void KXMallViewController::viewDidDisappear(bool animated)
{
    UserNavViewController::viewDidDisappear(animated);
    isNavTitleHidden(true);
    kit::Analytics::endPage(Share::sharedShare().jifenName());
    if (kit::NavigationController *nav = navigationController())
        nav->navigationBar()->setBackgroundImage(m_originNaviBarBackgroundImage);
}

void KXMallViewController::requestUserPoints()
{
    m_requestUserPointsDone = false;
    hud()->show(true);
    // A new call replaces the request on its way.
    m_pointsRequest.cancel();
    m_pointsRequest = SiteClient::send(
        this, PointsAPI::getjifenRequest(KXADSupport::shareADSupport().udid()),
        [this](const kit::http::Response &response) {
            // The jifen value is read as a string, then as an integer, and shown through
            // balanceMarkup.
            m_points = int(kit::intValue(kit::stringValue(kit::valueAt(response.value, u"jifen"_s))));
            if (m_pointsLabel)
                m_pointsLabel->setText(MallRules::balanceMarkup(m_points));
            m_requestUserPointsDone = true;
            endLoad();
        },
        [this](const kit::http::Response &, const kit::http::Error &error) {
            // A failure counts as done too, so a refresh does not wait forever; a banner shows
            // only when errorBannerTitle gives a title.
            m_requestUserPointsDone = true;
            endLoad();
            const QString title = KXCommon::errorBannerTitle(error.code, error.description);
            if (!title.isEmpty())
                kit::Banner::show(view(), kit::Banner::Type::Error, title, {}, 2.0);
        });
}

void KXMallViewController::requestItemsForPageIndex(int pageIndex)
{
    // Makes sure viewDidLoad has made m_grid when called before the view exists.
    view();
    m_grid->requestItemsForPageIndex(pageIndex);
}

void KXMallViewController::endLoad()
{
    kit::RefreshControl *refresh = m_collectionView->refreshControl();
    // Without an active refresh each finished request hides the HUD at once.
    if (!refresh || !refresh->isRefreshing()) {
        m_hud->hide(true);
        return;
    }
    if (!m_requestUserPointsDone || !m_requestItemsForPageIndexDone)
        return;
    refresh->endRefreshing();
    // Re-enables the load-more that scrollViewDidEndDragging turned off for the refresh.
    if (kit::LoadMoreControl *loadMore = m_collectionView->loadMoreControl())
        loadMore->setEnabled(true);
    m_hud->hide(true);
}

void KXMallViewController::scrollViewDidEndDragging()
{
    kit::RefreshControl *refresh = m_collectionView->refreshControl();
    if (!refresh || !refresh->isRefreshing())
        return;
    // Load-more stays off so its pages do not interleave with the reload from page 0.
    if (kit::LoadMoreControl *loadMore = m_collectionView->loadMoreControl())
        loadMore->setEnabled(false);
    requestUserPoints();
    requestItemsForPageIndex(0);
}

void KXMallViewController::refreshAfterExchange()
{
    requestUserPoints();
    // Reloads from the page index MallRules derives from the current item count.
    requestItemsForPageIndex(MallRules::refreshPageIndex(int(m_grid->itemsArray().size())));
}

void KXMallViewController::actionForExchangeButton(kit::Button *sender)
{
    // Only a button the grid maps to an item starts an exchange.
    if (const std::optional<QVariantMap> item = m_grid->itemForExchangeButton(sender))
        m_exchange->exchangeItem(*item);
}

void KXMallViewController::actionForButtonOfDialog(kit::Button *sender)
{
    m_exchange->actionForButtonOfDialog(sender);
}

void KXMallViewController::actionForConfirmButton(kit::Button *sender)
{
    m_exchange->actionForConfirmButton(sender);
}

void KXMallViewController::actionForEmptyRefreshButton(kit::Button *sender)
{
    Q_UNUSED(sender)
    requestUserPoints();
    requestItemsForPageIndex(0);
}

void KXMallViewController::actionForBackButton(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_isPresent)
        dismissViewController(true);
    // The floating view comes back when leaving the mall.
    CustomTabViewController::setGetKavelCoinViewHidden(this, false);
    if (kit::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void KXMallViewController::actionForMoreOptionButton(kit::Button *sender)
{
    Q_UNUSED(sender)
    auto *sheet = new kit::ActionSheet(QString(), u"取消"_s, QString(), {u"回到首页"_s, u"给Kavel好评"_s, u"联系客服"_s});
    sheet->setActionSheetStyle(kit::ActionSheet::Style::BlackTranslucent);
    sheet->setClickedHandler(this, [this](int index) { actionSheetClickedButtonAtIndex(index); });
    sheet->showInView(view());
}

void KXMallViewController::actionSheetClickedButtonAtIndex(int index)
{
    kit::NavigationController *nav = navigationController();
    // The index follows the order of the three titles given to the sheet; other indexes do
    // nothing.
    switch (index) {
    case 0:
        // Home is the tab root, which shows the floating view again as a back does.
        CustomTabViewController::setGetKavelCoinViewHidden(this, false);
        if (nav)
            nav->popToRootViewController(true);
        break;
    case 1:
        kit::RatingPrompt::openRatingsPage();
        break;
    case 2:
        if (nav)
            nav->pushViewController(kit::Storyboard::main().instantiateViewController(scenes::ConnectViewController), true);
        break;
    default:
        break;
    }
}

void KXMallViewController::earnPoints(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::WapsSDK::showOffers(this);
}
