/*
 * Implements the gift-progress screen on top of the shared hub base. viewDidLoad builds the
 * 120-point header (title, gift picture, progress text) and the three pages, then hands the HUD
 * and the colour dictionary to the owned gift page. Each appearance on the tasks tab runs
 * requestTask: the "rule" config reply sets the title mark and then starts requestTaskNum, whose
 * finished-task count picks the header's picture and title through progressFor. Gift requests and
 * their loading state belong to HubGiftPage, and the outlet getters load the view before they
 * return anything.
 */
#include "points/JFQ_newViewController.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Value.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubScreen.h"

using namespace Qt::StringLiterals;

JFQ_newViewController::JFQ_newViewController(QObject *parent) : HubBaseViewController(parent) {}

JFQ_newViewController::~JFQ_newViewController() = default;

// Worked: task 12 gives "gift_10" and the big-gift text; task 5 gives "gift_5" and the small-gift
// text; task 10 fails the "> 10" test and gives "gift_10" with titleMark; task 3 gives "gift_3"
// with titleMark.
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
    // The header is built before loadHub, which is given the same headerHeight that buildPages
    // uses to place the pages under the header.
    buildHeader();
    buildPages();
    loadHub({u"做任务"_s, u"礼包"_s, u"规则"_s}, headerHeight);
    // The gift page is created in buildPages, so it exists by this point and can take the HUD and
    // the colours.
    m_giftPage->setHUD(m_HUD);
    m_giftPage->setColorDic(m_colorDic);
    m_giftPage->thirdTableView()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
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
    // The pages start under both the header and the tab bar, at 120 + tabBarHeight.
    const double top = headerHeight + tabBarHeight;
    // The gift page is created before any page is added because its view is added as one of the
    // pages.
    m_giftPage = new HubGiftPage(this, HubGiftPage::Mode::Claims);
    m_thirdView = addPage(new kit::View, top);
    m_ruleTextView = makeRuleTextView(m_thirdView);
    addPage(m_giftPage->view(), top);
    m_firstView = addPage(new kit::View, top);
    m_firstTableView = makeTaskTable(m_firstView, 0);
}

kit::View *JFQ_newViewController::secondView()
{
    // view() is called only to make sure viewDidLoad has built the widgets; its result is dropped.
    view();
    return m_giftPage->view();
}

kit::View *JFQ_newViewController::thirdView()
{
    view();
    return m_thirdView;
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

bool JFQ_newViewController::isLoading() const
{
    // m_giftPage is null until viewDidLoad, so only the base's state counts before then.
    return HubBaseViewController::isLoading() || (m_giftPage && m_giftPage->isLoading());
}

void JFQ_newViewController::appearOnTasksTab()
{
    // Each visit to the tasks tab fetches the rules and the progress again.
    requestTask();
}

void JFQ_newViewController::requestTask()
{
    requestConfig(u"rule"_s, [this](const QVariant &json) {
        // A reply that is not a map keeps the previous title mark; the task table is reloaded in
        // either case.
        if (kit::isMap(json))
            m_titleMark = kit::stringValue(kit::valueAtPath(json, {u"ios"_s, u"description"_s}));
        // The progress request follows the config so that progressFor sees the title mark just
        // read.
        requestTaskNum();
        m_firstTableView->reloadData();
    });
}

void JFQ_newViewController::requestTaskNum()
{
    // Once m_left is set, no progress request starts.
    if (m_left)
        return;
    const QString url =
        PointsAPI::getURL(Share::sharedShare().appID_new(), KXADSupport::shareADSupport().udid());
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, url, [this](const kit::http::Response &, const QVariant &json) {
            m_task = int(kit::intValue(kit::valueAt(json, u"task"_s)));
            // The picture and the title change together from the same count.
            const Progress progress = progressFor(m_task, m_titleMark);
            m_giftImageView->setImageNamed(progress.imageName);
            m_titleLabel->setText(progress.title);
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
    // The tab is selected before its page is raised; an unknown tag selects the tab and changes
    // nothing else.
    selectTab(sender);
    kit::View *root = view();
    switch (sender->tag()) {
    case tasksTabTag:
        root->bringSubviewToFront(m_firstView);
        break;
    case giftsTabTag:
        showGiftPage(m_giftPage);
        break;
    case rulesTabTag:
        root->bringSubviewToFront(m_thirdView);
        // The rules page returns early, so the HUD stays behind it; for tasks and gifts the HUD is
        // raised above the page.
        return;
    default:
        return;
    }
    root->bringSubviewToFront(m_HUD);
}

kit::TableViewCell *JFQ_newViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                 const kit::IndexPath &indexPath)
{
    // No counts here: only the status opens or ends a row.
    const int row = indexPath.row;
    // A row is open only when its entry's "status" is 1; a row outside m_titleArr is drawn closed,
    // not read out of range.
    const bool open =
        row >= 0 && row < m_titleArr.size() && kit::intValue(kit::valueAt(m_titleArr.at(row), u"status"_s)) == 1;
    return taskCell(tableView, indexPath, open);
}

void JFQ_newViewController::earnPoints47(kit::Button *sender)
{
    const QString adname = adnameOfRow(sender);
    // Here the "dianjoy" row only marks the visit, and "domob" and "miidi" open nothing.
    if (!openWall(adname) && adname == u"dianjoy"_s)
        m_justOne = true;
}
