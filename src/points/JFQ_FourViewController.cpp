#include "points/JFQ_FourViewController.h"

#include "config/Share.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/RefreshControl.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Banner.h"
#include "kit/services/DianjoySDK.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/KXCommon.h"
#include "net/PointsAPI.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubMallPage.h"
#include "points/HubScreen.h"
#include "points/OfferWalls.h"
#include "shell/LoginGate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kTabTitles{u"做任务"_s, u"兑换"_s, u"礼包"_s, u"规则"_s};

} // namespace

JFQ_FourViewController::JFQ_FourViewController(QObject *parent) : UserNavViewController(parent) {}

JFQ_FourViewController::~JFQ_FourViewController()
{
    if (kit::DianruSDK::delegate() == this)
        kit::DianruSDK::setDelegate(nullptr);
    for (kit::http::RequestHandle &handle : m_requests)
        handle.cancel();
}

QPixmap JFQ_FourViewController::imageFromColor(const QColor &color)
{
    return kit::imageFromColor(color);
}

void JFQ_FourViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    buildPages();

    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
    m_giftPage->setHUD(m_HUD);

    firstTableView()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_giftPage->thirdTableView()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);

    m_finishTask.clear();
    kit::CollectionView *grid = m_mallPage->secondCollectionView();
    auto *loadMore = new kit::LoadMoreControl(grid);
    connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] {
        m_mallPage->requestItemsForPageIndex(MallRules::loadMorePageIndex(int(m_mallPage->itemsArray().size())));
    });
    new kit::RefreshControl(grid);
    grid->setAlwaysBounceVertical(true);
    connect(grid, &kit::ScrollView::didEndDragging, this,
            [this, grid](bool willDecelerate) { scrollViewDidEndDragging(grid, willDecelerate); });

    setNavLeftModel(0);

    buildTabButtons();
    m_selectBtn = qobject_cast<kit::Button *>(kit::viewWithTag(view(), tasksTabTag));
    m_titleArr.clear();

    const int edition = OfferWalls::currentEdition();
    m_AppKSDR = OfferWalls::keySecret(OfferWalls::Dianru, edition);
    kit::DianruSDK::setDelegate(this);

    m_colorDic = OfferWalls::colorDictionary(edition);
    m_giftPage->setColorDic(m_colorDic);
    titleLabel()->setBackgroundColor(HubScreen::color(m_colorDic, u"taskTitleColor"_s));
    titleLabel()->setTextColor(HubScreen::color(m_colorDic, u"taskTitleFontColor"_s));
    ruleTextView()->setTextColor(HubScreen::color(m_colorDic, u"ruleFontColor"_s));
}

void JFQ_FourViewController::buildPages()
{
    kit::View *root = view();
    const double width = root->frame().width();
    const double pageHeight = root->frame().height() - tabBarHeight;

    m_mallPage = new HubMallPage(this);
    m_giftPage = new HubGiftPage(this);

    m_fourView = addPage(new kit::View);
    m_ruleTextView = new kit::TextView(QRectF(12, 10, width - 24, pageHeight - 20), m_fourView);
    m_ruleTextView->setEditable(false);
    m_ruleTextView->setFont(kit::systemFont(14));
    kit::setAutoresizingMask(m_ruleTextView, kit::FlexibleWidth | kit::FlexibleHeight);

    addPage(m_giftPage->view());
    addPage(m_mallPage->view());

    m_firstView = addPage(new kit::View);
    m_titleLabel = new kit::Label(QRectF(0, 0, width, balanceBandHeight), m_firstView);
    m_titleLabel->setFont(kit::boldSystemFont(16));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    kit::setAutoresizingMask(m_titleLabel, kit::FlexibleWidth);
    m_firstTableView = new kit::TableView(
        QRectF(0, balanceBandHeight, width, pageHeight - balanceBandHeight), m_firstView);
    m_firstTableView->setTag(taskTableTag);
    kit::setAutoresizingMask(m_firstTableView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_firstTableView->setDataSource(this);
    m_firstTableView->setDelegate(this);
}

kit::View *JFQ_FourViewController::addPage(kit::View *page)
{
    const QRectF bounds = view()->frame();
    page->setFrame(QRectF(0, tabBarHeight, bounds.width(), bounds.height() - tabBarHeight));
    page->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(page, kit::FlexibleWidth | kit::FlexibleHeight);
    view()->addSubview(page);
    return page;
}

void JFQ_FourViewController::buildTabButtons()
{
    for (kit::Button *button : HubScreen::makeTabButtons(view(), kTabTitles, 0, tabBarHeight)) {
        button->addTarget(this, &JFQ_FourViewController::selectAction);
        m_tabButtons.append(button);
    }
}

QList<kit::Button *> JFQ_FourViewController::JFQ_newButtons()
{
    view();
    QList<kit::Button *> out;
    for (const auto &button : std::as_const(m_tabButtons))
        out.append(button);
    return out;
}

kit::View *JFQ_FourViewController::firstView()
{
    view();
    return m_firstView;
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

kit::TableView *JFQ_FourViewController::firstTableView()
{
    view();
    return m_firstTableView;
}

kit::Label *JFQ_FourViewController::titleLabel()
{
    view();
    return m_titleLabel;
}

kit::TextView *JFQ_FourViewController::ruleTextView()
{
    view();
    return m_ruleTextView;
}

kit::ProgressHUD *JFQ_FourViewController::HUD()
{
    view();
    return m_HUD;
}

void JFQ_FourViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setnavLeftTitleLabel(Share::sharedShare().jifenName());
    if (m_selectBtn && m_selectBtn->tag() == tasksTabTag) {
        requestTask();
        requestUserPoints();
    }
}

void JFQ_FourViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavLeftButtonTitleLabelHidden(true);
}

bool JFQ_FourViewController::isLoading() const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [](const kit::http::RequestHandle &h) { return h.isActive(); })
           || (m_mallPage && m_mallPage->isLoading()) || (m_giftPage && m_giftPage->isLoading());
}

void JFQ_FourViewController::track(const kit::http::RequestHandle &handle)
{
    m_requests.removeIf([](const kit::http::RequestHandle &h) { return !h.isActive(); });
    m_requests.append(handle);
}

void JFQ_FourViewController::requestTask()
{
    if (m_left)
        return;
    HUD()->show(true);
    QPointer<JFQ_FourViewController> self(this);
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, PointsAPI::getConfigURL(Share::sharedShare().appID_new()),
        [self](const kit::http::Response &, const QVariant &json) {
            if (!self)
                return;
            self->m_HUD->hide(true);
            self->m_titleArr.clear();
            if (kit::isMap(json)) {
                self->m_ruleString = kit::stringValue(kit::valueAtPath(json, {u"ios"_s, u"rule2"_s}));
                self->m_titleArr = HubScreen::openTaskEntries(json);
            }
            self->requestUserPoints();
            self->m_ruleTextView->setText(self->m_ruleString);
        },
        [self](const kit::http::Response &, const kit::http::Error &) {
            if (self)
                self->taskRequestFailed();
        }));
}

void JFQ_FourViewController::taskRequestFailed()
{
    if (m_left)
        return;
    m_HUD->hide(true);
    goBackNav(nullptr);
    (new kit::AlertView(u"提示"_s, u"获取任务失败"_s, u"确定"_s))->show();
}

void JFQ_FourViewController::requestUserPoints()
{
    if (m_left)
        return;
    m_requestUserPointsDone = false;
    HUD()->show(true);
    QPointer<JFQ_FourViewController> self(this);
    const QString url =
        PointsAPI::getURL(Share::sharedShare().appID_new(), KXADSupport::shareADSupport().udid());
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, url,
        [self](const kit::http::Response &, const QVariant &json) {
            if (!self)
                return;
            self->m_HUD->hide(true);
            const QVariant jifen = kit::valueAt(json, u"jifen"_s);
            const QString balance = kit::stringValue(jifen);
            self->m_titleLabel->setText(u"当前豆豆数:%1"_s.arg(balance.isEmpty() ? u"0"_s : balance));
            self->m_points = int(kit::intValue(jifen));
            for (const QString &key : OfferWalls::networkKeys) {
                const QVariant count = kit::valueAt(json, key);
                if (kit::isNull(count))
                    self->m_finishTask.remove(key);
                else
                    self->m_finishTask.insert(key, kit::stringValue(count));
            }
            self->m_requestUserPointsDone = true;
            self->endRefreshIfBothDone();
            self->m_firstTableView->reloadData();
        },
        [self](const kit::http::Response &, const kit::http::Error &error) {
            if (self)
                self->userPointsFailed(error);
        }));
}

void JFQ_FourViewController::userPointsFailed(const kit::http::Error &error)
{
    if (m_left)
        return;
    m_HUD->hide(true);
    m_requestUserPointsDone = true;
    endRefreshIfBothDone();
    const QString title = KXCommon::errorBannerTitle(error.code, error.description);
    if (!title.isEmpty())
        kit::Banner::show(view(), kit::Banner::Type::Error, title, {}, 2.0);
    goBackNav(nullptr);
}

void JFQ_FourViewController::itemsPageRequestDidFinish()
{
    m_requestItemsForPageIndexDone = true;
    kit::RefreshControl *refresh = m_mallPage->secondCollectionView()->refreshControl();
    if (refresh && refresh->isRefreshing())
        endRefreshIfBothDone();
    else if (m_HUD)
        m_HUD->hide(true);
}

void JFQ_FourViewController::endRefreshIfBothDone()
{
    kit::CollectionView *grid = m_mallPage->secondCollectionView();
    kit::RefreshControl *refresh = grid->refreshControl();
    if (!refresh || !refresh->isRefreshing() || !m_requestUserPointsDone || !m_requestItemsForPageIndexDone)
        return;
    refresh->endRefreshing();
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
    if (!refresh || !refresh->isRefreshing())
        return;
    if (kit::LoadMoreControl *loadMore = grid->loadMoreControl())
        loadMore->setEnabled(false);
    requestUserPoints();
    m_mallPage->requestItemsForPageIndex(0);
}

void JFQ_FourViewController::selectAction(kit::Button *sender)
{
    if (!sender)
        return;
    HubScreen::selectTab(m_selectBtn, sender);

    kit::View *root = view();
    switch (sender->tag()) {
    case tasksTabTag:
        root->bringSubviewToFront(m_firstView);
        break;
    case mallTabTag:
        root->bringSubviewToFront(m_mallPage->view());
        m_mallPage->requestItemsForPageIndex(0);
        break;
    case giftsTabTag: {
        root->bringSubviewToFront(m_giftPage->view());
        QPointer<HubGiftPage> page(m_giftPage);
        LoginGate::requireLogin(this, [page] {
            if (page)
                page->requestGift();
        });
        break;
    }
    case rulesTabTag:
        root->bringSubviewToFront(m_fourView);
        return;
    default:
        return;
    }
    root->bringSubviewToFront(m_HUD);
}

void JFQ_FourViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_left)
        return;
    m_left = true;
    // Whatever is still on its way would only report on a screen that is going.
    for (kit::http::RequestHandle &handle : m_requests)
        handle.cancel();
    m_requests.clear();

    HubScreen::leave(this, m_isPresent);
}

int JFQ_FourViewController::numberOfRowsInSection(kit::TableView *tableView, int section)
{
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(m_titleArr.size());
}

double JFQ_FourViewController::heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
    return FirstTableViewCell::rowHeight;
}

kit::TableViewCell *JFQ_FourViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                  const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<FirstTableViewCell>(FirstTableViewCell::identifier);
    if (!cell)
        cell = new FirstTableViewCell;
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), FirstTableViewCell::rowHeight));
    const int row = indexPath.row;
    if (row < 0 || row >= m_titleArr.size())
        return cell;
    const TaskRowLook look = taskRowLook(m_titleArr.at(row), m_finishTask);

    cell->activityLabel()->setText(look.name);
    kit::Button *selected = cell->selectedButton();
    selected->setTag(row);
    selected->addTarget(this, &JFQ_FourViewController::earnPoints47);
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    cell->taskLabel()->setText(look.countText);

    HubScreen::showTaskStatus(cell, look.open, m_colorDic);
    return cell;
}

void JFQ_FourViewController::earnPoints47(kit::Button *sender)
{
    if (!sender || m_left)
        return;
    const int row = sender->tag();
    if (row < 0 || row >= m_titleArr.size())
        return;
    const QString adname = kit::stringValue(kit::valueAt(m_titleArr.at(row), u"adname"_s));
    if (adname == u"waps"_s) {
        OfferWalls::showWaps(this);
    } else if (adname == u"youmi"_s) {
        QPointer<JFQ_FourViewController> self(this);
        OfferWalls::showYoumi([self] {
            if (self)
                self->requestTask();
        });
    } else if (adname == u"domob"_s) {
        OfferWalls::showDomob(this);
    } else if (adname == u"dianjoy"_s) {
        OfferWalls::showDianjoy(this);
        m_justOne = true;
        if (!m_dianjoyObserver.isActive())
            m_dianjoyObserver = kit::NotificationCenter::defaultCenter().addObserver(
                this, kit::DianjoySDK::willCloseNotification(), [this](const kit::Notification &) { dianLeGoBack(); });
    } else if (adname == u"miidi"_s) {
        OfferWalls::showMiidi(this);
    } else if (adname == u"yijifen"_s) {
        OfferWalls::showYijifen(this);
    } else if (adname == u"dianru"_s) {
        OfferWalls::showDianru(this);
    } else if (adname == u"cocounion"_s) {
        OfferWalls::showCocounion(this);
    }
}

void JFQ_FourViewController::dianLeGoBack()
{
    if (!m_justOne)
        return;
    requestTask();
    m_justOne = false;
}
