#include "points/JFQ_newViewController.h"

#include "config/Share.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/KXCommon.h"
#include "net/PointsAPI.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubScreen.h"
#include "points/OfferWalls.h"
#include "shell/LoginGate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

JFQ_newViewController::JFQ_newViewController(QObject *parent) : UserNavViewController(parent) {}

JFQ_newViewController::~JFQ_newViewController()
{
    if (kit::DianruSDK::delegate() == this)
        kit::DianruSDK::setDelegate(nullptr);
    for (kit::http::RequestHandle &handle : m_requests)
        handle.cancel();
}

JFQ_newViewController::Progress JFQ_newViewController::progressFor(int task, const QString &titleMark)
{
    if (task > 10)
        return {u"gift_10"_s, u"恭喜!大礼包将次日到达"_s};
    if (task == 5)
        return {u"gift_5"_s, u"恭喜!小礼包将次日到达"_s};
    return {u"gift_%1"_s.arg(task), titleMark};
}

void JFQ_newViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    buildHeader();
    buildPages();

    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
    m_giftPage->setHUD(m_HUD);

    m_firstTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_giftPage->thirdTableView()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    setNavLeftModel(0);

    for (kit::Button *button : HubScreen::makeTabButtons(view(), {u"做任务"_s, u"礼包"_s, u"规则"_s}, headerHeight,
                                                         tabBarHeight)) {
        button->addTarget(this, &JFQ_newViewController::selectAction);
        m_tabButtons.append(button);
    }
    m_selectBtn = qobject_cast<kit::Button *>(kit::viewWithTag(view(), tasksTabTag));
    m_titleArr.clear();

    const int edition = OfferWalls::currentEdition();
    m_AppKSDR = OfferWalls::keySecret(OfferWalls::Dianru, edition);
    kit::DianruSDK::setDelegate(this);

    m_colorDic = OfferWalls::colorDictionary(edition);
    m_giftPage->setColorDic(m_colorDic);
    m_titleLabel->setBackgroundColor(HubScreen::color(m_colorDic, u"taskTitleColor"_s));
    m_titleLabel->setTextColor(HubScreen::color(m_colorDic, u"taskTitleFontColor"_s));
    m_ruleTextView->setTextColor(HubScreen::color(m_colorDic, u"ruleFontColor"_s));
    m_taskProgressLabel->setTextColor(HubScreen::color(m_colorDic, u"taskProgressLabelColor"_s));
}

void JFQ_newViewController::buildHeader()
{
    kit::View *root = view();
    const double width = root->frame().width();
    auto *header = new kit::View(QRectF(0, 0, width, headerHeight), root);
    header->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(header, kit::FlexibleWidth);

    m_titleLabel = new kit::Label(QRectF(0, 0, width, 36), header);
    m_titleLabel->setFont(kit::boldSystemFont(16));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    kit::setAutoresizingMask(m_titleLabel, kit::FlexibleWidth);

    m_giftImageView = new kit::ImageView(QRectF(24, 40, 76, 76), header);
    m_giftImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFit);
    m_giftImageView->setImageNamed(u"gift_0"_s);

    m_taskProgressLabel = new kit::Label(QRectF(112, 44, width - 124, 68), header);
    m_taskProgressLabel->setFont(kit::systemFont(14));
    m_taskProgressLabel->setNumberOfLines(3);
    m_taskProgressLabel->setText(u"完成5个任务得小礼包\n完成10个任务得大礼包\n礼包在「礼包」页领取"_s);
}

void JFQ_newViewController::buildPages()
{
    const double width = view()->frame().width();
    const double pageHeight = view()->frame().height() - headerHeight - tabBarHeight;

    m_giftPage = new HubGiftPage(this, HubGiftPage::Mode::Claims);

    m_thirdView = addPage(new kit::View);
    m_ruleTextView = new kit::TextView(QRectF(12, 10, width - 24, pageHeight - 20), m_thirdView);
    m_ruleTextView->setEditable(false);
    m_ruleTextView->setFont(kit::systemFont(14));
    kit::setAutoresizingMask(m_ruleTextView, kit::FlexibleWidth | kit::FlexibleHeight);

    addPage(m_giftPage->view());

    m_firstView = addPage(new kit::View);
    m_firstTableView = new kit::TableView(QRectF(0, 0, width, pageHeight), m_firstView);
    m_firstTableView->setTag(taskTableTag);
    kit::setAutoresizingMask(m_firstTableView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_firstTableView->setDataSource(this);
    m_firstTableView->setDelegate(this);
}

kit::View *JFQ_newViewController::addPage(kit::View *page)
{
    const QRectF bounds = view()->frame();
    const double top = headerHeight + tabBarHeight;
    page->setFrame(QRectF(0, top, bounds.width(), bounds.height() - top));
    page->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(page, kit::FlexibleWidth | kit::FlexibleHeight);
    view()->addSubview(page);
    return page;
}

QList<kit::Button *> JFQ_newViewController::JFQ_newButtons()
{
    view();
    QList<kit::Button *> out;
    for (const auto &button : std::as_const(m_tabButtons))
        out.append(button);
    return out;
}

kit::View *JFQ_newViewController::firstView()
{
    view();
    return m_firstView;
}

kit::View *JFQ_newViewController::secondView()
{
    view();
    return m_giftPage->view();
}

kit::View *JFQ_newViewController::thirdView()
{
    view();
    return m_thirdView;
}

kit::TableView *JFQ_newViewController::firstTableView()
{
    view();
    return m_firstTableView;
}

kit::TableView *JFQ_newViewController::secondTableView()
{
    view();
    return m_giftPage->thirdTableView();
}

kit::View *JFQ_newViewController::noGiftTitle()
{
    view();
    return m_giftPage->noGiftTitle();
}

kit::TextView *JFQ_newViewController::ruleTextView()
{
    view();
    return m_ruleTextView;
}

kit::Label *JFQ_newViewController::titleLabel()
{
    view();
    return m_titleLabel;
}

kit::ImageView *JFQ_newViewController::giftImageView()
{
    view();
    return m_giftImageView;
}

kit::Label *JFQ_newViewController::taskProgressLabel()
{
    view();
    return m_taskProgressLabel;
}

kit::ProgressHUD *JFQ_newViewController::HUD()
{
    view();
    return m_HUD;
}

bool JFQ_newViewController::isLoading() const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [](const kit::http::RequestHandle &h) { return h.isActive(); })
           || (m_giftPage && m_giftPage->isLoading());
}

void JFQ_newViewController::track(const kit::http::RequestHandle &handle)
{
    m_requests.removeIf([](const kit::http::RequestHandle &h) { return !h.isActive(); });
    m_requests.append(handle);
}

void JFQ_newViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setnavLeftTitleLabel(Share::sharedShare().jifenName());
    if (m_selectBtn && m_selectBtn->tag() == tasksTabTag)
        requestTask();
}

void JFQ_newViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavLeftButtonTitleLabelHidden(true);
}

void JFQ_newViewController::requestTask()
{
    if (m_left)
        return;
    HUD()->show(true);
    QPointer<JFQ_newViewController> self(this);
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, PointsAPI::getConfigURL(Share::sharedShare().appID_new()),
        [self](const kit::http::Response &, const QVariant &json) {
            if (!self)
                return;
            self->m_HUD->hide(true);
            self->m_titleArr.clear();
            if (kit::isMap(json)) {
                self->m_ruleString = kit::stringValue(kit::valueAtPath(json, {u"ios"_s, u"rule"_s}));
                self->m_titleMark = kit::stringValue(kit::valueAtPath(json, {u"ios"_s, u"description"_s}));
                self->m_titleArr = HubScreen::openTaskEntries(json);
            }
            self->requestTaskNum();
            self->m_firstTableView->reloadData();
            self->m_ruleTextView->setText(self->m_ruleString);
        },
        [self](const kit::http::Response &, const kit::http::Error &) {
            if (!self || self->m_left)
                return;
            self->m_HUD->hide(true);
            self->goBackNav(nullptr);
            (new kit::AlertView(u"提示"_s, u"获取任务失败"_s, u"确定"_s))->show();
        }));
}

void JFQ_newViewController::requestTaskNum()
{
    if (m_left)
        return;
    QPointer<JFQ_newViewController> self(this);
    const QString url =
        PointsAPI::getURL(Share::sharedShare().appID_new(), KXADSupport::shareADSupport().udid());
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, url, [self](const kit::http::Response &, const QVariant &json) {
            if (!self)
                return;
            self->m_task = int(kit::intValue(kit::valueAt(json, u"task"_s)));
            const Progress progress = progressFor(self->m_task, self->m_titleMark);
            self->m_giftImageView->setImageNamed(progress.imageName);
            self->m_titleLabel->setText(progress.title);
        }));
}

void JFQ_newViewController::requestGift()
{
    m_giftPage->requestGift();
}

void JFQ_newViewController::selectAction(kit::Button *sender)
{
    if (!sender)
        return;
    HubScreen::selectTab(m_selectBtn, sender);
    kit::View *root = view();
    switch (sender->tag()) {
    case tasksTabTag:
        root->bringSubviewToFront(m_firstView);
        break;
    case giftsTabTag: {
        root->bringSubviewToFront(m_giftPage->view());
        QPointer<JFQ_newViewController> self(this);
        LoginGate::requireLogin(this, [self] {
            if (self)
                self->requestGift();
        });
        break;
    }
    case rulesTabTag:
        root->bringSubviewToFront(m_thirdView);
        return;
    default:
        return;
    }
    root->bringSubviewToFront(m_HUD);
}

void JFQ_newViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_left)
        return;
    m_left = true;
    for (kit::http::RequestHandle &handle : m_requests)
        handle.cancel();
    m_requests.clear();
    HubScreen::leave(this, m_isPresent);
}

int JFQ_newViewController::numberOfRowsInSection(kit::TableView *, int)
{
    return int(m_titleArr.size());
}

double JFQ_newViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    return FirstTableViewCell::rowHeight;
}

kit::TableViewCell *JFQ_newViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                 const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<FirstTableViewCell>(FirstTableViewCell::identifier);
    if (!cell)
        cell = new FirstTableViewCell;
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), FirstTableViewCell::rowHeight));
    const int row = indexPath.row;
    if (row < 0 || row >= m_titleArr.size())
        return cell;
    const QVariant entry = m_titleArr.at(row);
    cell->activityLabel()->setText(kit::stringValue(kit::valueAt(entry, u"name"_s)));
    cell->selectedButton()->setTag(row);
    cell->selectedButton()->addTarget(this, &JFQ_newViewController::earnPoints47);
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    // No counts here: only the status opens or ends a row.
    HubScreen::showTaskStatus(cell, kit::intValue(kit::valueAt(entry, u"status"_s)) == 1, m_colorDic);
    return cell;
}

void JFQ_newViewController::earnPoints47(kit::Button *sender)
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
        QPointer<JFQ_newViewController> self(this);
        OfferWalls::showYoumi([self] {
            if (self)
                self->requestTask();
        });
    } else if (adname == u"yijifen"_s) {
        OfferWalls::showYijifen(this);
    } else if (adname == u"dianru"_s) {
        OfferWalls::showDianru(this);
    } else if (adname == u"cocounion"_s) {
        OfferWalls::showCocounion(this);
    } else if (adname == u"dianjoy"_s) {
        m_justOne = true;
    }
}
