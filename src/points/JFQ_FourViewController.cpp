/*
 * Runs the offer-wall hub: four pages (tasks, mall, gifts, rules) switched by tab buttons, with
 * the mall and gift pages built by HubMallPage and HubGiftPage. The balance request fills the task
 * page's title and per-network completion counts, and also serves the mall grid's pull-to-refresh,
 * which ends only once both the balance and page 0 have answered, tracked by two done flags.
 * Tapping a task row opens that network's offer wall; closing the dianjoy wall refreshes the tasks
 * once.
 */
#include "points/JFQ_FourViewController.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/overlays/Banner.h"
#include "kit/services/DianjoySDK.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubMallPage.h"
#include "points/OfferWalls.h"

using namespace Qt::StringLiterals;

namespace {

// Tab order: tasks, exchange, gifts, rules, tagged from 500 on by makeTabButtons.
const QStringList kTabTitles{u"做任务"_s, u"兑换"_s, u"礼包"_s, u"规则"_s};

} // namespace

JFQ_FourViewController::JFQ_FourViewController(QObject *parent) : HubBaseViewController(parent) {}

JFQ_FourViewController::~JFQ_FourViewController() = default;

QPixmap JFQ_FourViewController::imageFromColor(const QColor &color)
{
    return kit::imageFromColor(color);
}

void JFQ_FourViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    buildPages();
    // The gift page is handed the HUD and colours only after loadHub runs.
    loadHub(kTabTitles, 0);
    m_giftPage->setHUD(m_HUD);
    m_giftPage->setColorDic(m_colorDic);
    m_giftPage->thirdTableView()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);

    m_finishTask.clear();
    kit::CollectionView *grid = m_mallPage->secondCollectionView();
    auto *loadMore = new kit::LoadMoreControl(grid);
    // Load-more asks the page derived from how many items the grid already holds.
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] {
        m_mallPage->requestItemsForPageIndex(MallRules::loadMorePageIndex(int(m_mallPage->itemsArray().size())));
    });
    new kit::RefreshControl(grid);
    grid->setAlwaysBounceVertical(true);
    // A pull is acted on when the drag ends, not while it is still in progress.
    connect(grid, &kit::ScrollView::didEndDragging, this,
            [this, grid](bool willDecelerate) { scrollViewDidEndDragging(grid, willDecelerate); });
}

void JFQ_FourViewController::buildPages()
{
    m_mallPage = new HubMallPage(this);
    m_giftPage = new HubGiftPage(this);

    // Pages are added in this order, with the tasks page last; the title label takes the top band
    // and the task table starts below it.
    m_fourView = addPage(new kit::View, tabBarHeight);
    m_ruleTextView = makeRuleTextView(m_fourView);
    addPage(m_giftPage->view(), tabBarHeight);
    addPage(m_mallPage->view(), tabBarHeight);

    m_firstView = addPage(new kit::View, tabBarHeight);
    m_titleLabel = new kit::Label(QRectF(0, 0, m_firstView->frame().width(), balanceBandHeight), m_firstView);
    m_titleLabel->setFont(kit::boldSystemFont(16));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    kit::setAutoresizingMask(m_titleLabel, kit::FlexibleWidth);
    m_firstTableView = makeTaskTable(m_firstView, balanceBandHeight);
}

kit::View *JFQ_FourViewController::secondView()
{
    view();
    return m_mallPage->view();
}

kit::View *JFQ_FourViewController::thirdView()
{
    view();
    return m_giftPage->view();
}

kit::View *JFQ_FourViewController::fourView()
{
    view();
    return m_fourView;
}

void JFQ_FourViewController::appearOnTasksTab()
{
    requestTask();
    requestUserPoints();
}

bool JFQ_FourViewController::isLoading() const
{
    return HubBaseViewController::isLoading() || (m_mallPage && m_mallPage->isLoading())
           || (m_giftPage && m_giftPage->isLoading());
}

void JFQ_FourViewController::requestTask()
{
    // The config reply is not read here; the callback only chains a balance request once the
    // config has answered.
    requestConfig(u"rule2"_s, [this](const QVariant &) {
        requestUserPoints();
    });
}

void JFQ_FourViewController::requestUserPoints()
{
    // After the screen has been left no request is started.
    if (m_left)
        return;
    // Cleared here so a pull-to-refresh started now waits for this reply.
    m_requestUserPointsDone = false;
    HUD()->show(true);
    const QString url =
        PointsAPI::getURL(Share::sharedShare().appID_new(), KXADSupport::shareADSupport().udid());
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, url,
        [this](const kit::http::Response &, const QVariant &json) {
            m_HUD->hide(true);
            const QVariant jifen = kit::valueAt(json, u"jifen"_s);
            const QString balance = kit::stringValue(jifen);
            // An empty or missing "jifen" shows as 0; m_points takes the same value as an integer.
            m_titleLabel->setText(u"当前豆豆数:%1"_s.arg(balance.isEmpty() ? u"0"_s : balance));
            m_points = int(kit::intValue(jifen));
            for (const QString &key : OfferWalls::networkKeys) {
                const QVariant count = kit::valueAt(json, key);
                // A network absent from the reply loses any count from an earlier reply instead of
                // keeping a stale one.
                if (kit::isNull(count))
                    m_finishTask.remove(key);
                else
                    m_finishTask.insert(key, kit::stringValue(count));
            }
            m_requestUserPointsDone = true;
            endRefreshIfBothDone();
            m_firstTableView->reloadData();
        },
        [this](const kit::http::Response &, const kit::http::Error &error) {
            userPointsFailed(error);
        }));
}

void JFQ_FourViewController::userPointsFailed(const kit::http::Error &error)
{
    if (m_left)
        return;
    m_HUD->hide(true);
    // A failure still counts as done, so a pull-to-refresh does not spin forever.
    m_requestUserPointsDone = true;
    endRefreshIfBothDone();
    const QString title = KXCommon::errorBannerTitle(error.code, error.description);
    if (!title.isEmpty())
        kit::Banner::show(view(), kit::Banner::Type::Error, title, {}, 2.0);
    // Any balance failure ends with leaving the screen, after the banner if there is one.
    goBackNav(nullptr);
}

void JFQ_FourViewController::itemsPageRequestDidFinish()
{
    m_requestItemsForPageIndexDone = true;
    kit::RefreshControl *refresh = m_mallPage->secondCollectionView()->refreshControl();
    // During a pull-to-refresh the HUD is hidden by endRefreshIfBothDone, and only once the
    // balance has also answered; otherwise it is hidden at once.
    if (refresh && refresh->isRefreshing())
        endRefreshIfBothDone();
    else if (m_HUD)
        m_HUD->hide(true);
}

void JFQ_FourViewController::endRefreshIfBothDone()
{
    kit::CollectionView *grid = m_mallPage->secondCollectionView();
    kit::RefreshControl *refresh = grid->refreshControl();
    // All four conditions are needed: a refresh is running and both the balance and the page have
    // answered.
    if (!refresh || !refresh->isRefreshing() || !m_requestUserPointsDone || !m_requestItemsForPageIndexDone)
        return;
    refresh->endRefreshing();
    // Load-more, disabled when the pull began, is enabled again here.
    if (kit::LoadMoreControl *loadMore = grid->loadMoreControl())
        loadMore->setEnabled(true);
    m_HUD->hide(true);
}

void JFQ_FourViewController::scrollViewDidEndDragging(kit::ScrollView *scrollView, bool willDecelerate)
{
    Q_UNUSED(willDecelerate)
    startRefreshIfPulled(scrollView);
}

void JFQ_FourViewController::startRefreshIfPulled(kit::ScrollView *scrollView)
{
    Q_UNUSED(scrollView)
    kit::CollectionView *grid = m_mallPage->secondCollectionView();
    kit::RefreshControl *refresh = grid->refreshControl();
    // A drag that did not trigger the refresh control starts nothing.
    if (!refresh || !refresh->isRefreshing())
        return;
    if (kit::LoadMoreControl *loadMore = grid->loadMoreControl())
        loadMore->setEnabled(false);
    requestUserPoints();
    // A refresh always restarts the list from page 0 and re-asks the balance alongside it.
    m_mallPage->requestItemsForPageIndex(0);
}

void JFQ_FourViewController::selectAction(kit::Button *sender)
{
    if (!sender)
        return;
    selectTab(sender);

    kit::View *root = view();
    switch (sender->tag()) {
    case tasksTabTag:
        root->bringSubviewToFront(m_firstView);
        break;
    case mallTabTag:
        root->bringSubviewToFront(m_mallPage->view());
        // Page 0 is asked every time the mall tab is chosen.
        m_mallPage->requestItemsForPageIndex(0);
        break;
    case giftsTabTag:
        showGiftPage(m_giftPage);
        break;
    case rulesTabTag:
        root->bringSubviewToFront(m_fourView);
        // The rules tab returns before the HUD is raised, unlike the other three tabs; an unknown
        // tag changes no page.
        return;
    default:
        return;
    }
    root->bringSubviewToFront(m_HUD);
}

kit::TableViewCell *JFQ_FourViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                  const kit::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // A row outside the title list gets a default look instead of reading past the list.
    const TaskRowLook look =
        row >= 0 && row < m_titleArr.size() ? taskRowLook(m_titleArr.at(row), m_finishTask) : TaskRowLook();
    FirstTableViewCell *cell = taskCell(tableView, indexPath, look.open);
    cell->taskLabel()->setText(look.countText);
    return cell;
}

void JFQ_FourViewController::earnPoints47(kit::Button *sender)
{
    const QString adname = adnameOfRow(sender);
    // A wall that openWall handles ends here; only the three named networks below fall through.
    if (openWall(adname))
        return;
    if (adname == u"domob"_s) {
        OfferWalls::showDomob(this);
    } else if (adname == u"dianjoy"_s) {
        OfferWalls::showDianjoy(this);
        m_justOne = true;
        // The close observer is added only once, so repeated taps do not stack callbacks.
        if (!m_dianjoyObserver.isActive())
            m_dianjoyObserver = kit::NotificationCenter::defaultCenter().addObserver(
                this, kit::DianjoySDK::willCloseNotification(), [this](const kit::Notification &) { dianLeGoBack(); });
    } else if (adname == u"miidi"_s) {
        OfferWalls::showMiidi(this);
    }
}

void JFQ_FourViewController::dianLeGoBack()
{
    // A close notification without a preceding dianjoy show does nothing; the flag makes each show
    // refresh the tasks at most once.
    if (!m_justOne)
        return;
    requestTask();
    m_justOne = false;
}
