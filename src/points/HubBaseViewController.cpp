/*
 * Shared base of the offer-wall hub screens. A subclass builds its pages, then calls loadHub to
 * add the HUD, the tab buttons, the edition's Dianru key and the colours. Each appearance with the
 * tasks tab chosen hands loading to the subclass, and requestConfig fetches the task entries and
 * rules behind the HUD. Every request goes through track into one group, which is cancelled when
 * the screen leaves or is destroyed. m_left makes leaving happen once and stops later callbacks
 * from acting on a screen that is going.
 */
#include "points/HubBaseViewController.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/services/DianruSDK.h"
#include "kit/view/Fonts.h"
#include "net/PointsAPI.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubScreen.h"
#include "shell/LoginGate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

HubBaseViewController::HubBaseViewController(QObject *parent) : UserNavViewController(parent) {}

HubBaseViewController::~HubBaseViewController()
{
    // Clears the SDK delegate only if it still points here, so another screen that took it over
    // keeps it.
    if (kit::DianruSDK::delegate() == this)
        kit::DianruSDK::setDelegate(nullptr);
    // Cancels whatever is still in flight as the screen goes.
    m_requests.cancelAll();
}

void HubBaseViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setnavLeftTitleLabel(Share::sharedShare().jifenName());
    // The tasks load again on every appearance with the tasks tab chosen, so coming back from a
    // wall asks for them afresh.
    if (m_selectBtn && m_selectBtn->tag() == tasksTabTag)
        appearOnTasksTab();
}

void HubBaseViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    // Hides the left title that viewWillAppear set.
    isNavLeftButtonTitleLabelHidden(true);
}

void HubBaseViewController::loadHub(const QStringList &tabTitles, double tabsTop)
{
    // Precondition: the subclass has already set m_firstTableView, m_titleLabel and
    // m_ruleTextView, since they are used here without checks.
    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
    m_firstTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    setNavLeftModel(0);

    // Each tab button targets the subclass's selectAction and is kept as a guarded pointer.
    for (kit::Button *button : HubScreen::makeTabButtons(view(), tabTitles, tabsTop, tabBarHeight)) {
        button->addTarget(this, &HubBaseViewController::selectAction);
        m_tabButtons.append(button);
    }
    // The tab tagged 500 starts selected. If no view carries that tag, m_selectBtn stays null and
    // viewWillAppear never loads the tasks.
    m_selectBtn = qobject_cast<kit::Button *>(kit::viewWithTag(view(), tasksTabTag));
    // The task list starts empty, so the table has no rows until the config arrives.
    m_titleArr.clear();

    const int edition = OfferWalls::currentEdition();
    m_AppKSDR = OfferWalls::keySecret(OfferWalls::Dianru, edition);
    kit::DianruSDK::setDelegate(this);

    m_colorDic = OfferWalls::colorDictionary(edition);
    m_titleLabel->setBackgroundColor(HubScreen::color(m_colorDic, u"taskTitleColor"_s));
    m_titleLabel->setTextColor(HubScreen::color(m_colorDic, u"taskTitleFontColor"_s));
    m_ruleTextView->setTextColor(HubScreen::color(m_colorDic, u"ruleFontColor"_s));
}

kit::View *HubBaseViewController::addPage(kit::View *page, double top)
{
    const QRectF bounds = view()->frame();
    // For example, a 320x480 view and top 104 give a page at y 104 that is 320 wide and 376 high.
    page->setFrame(QRectF(0, top, bounds.width(), bounds.height() - top));
    page->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(page, kit::FlexibleWidth | kit::FlexibleHeight);
    view()->addSubview(page);
    return page;
}

kit::TableView *HubBaseViewController::makeTaskTable(kit::View *page, double top)
{
    const QRectF bounds = page->bounds();
    // Sized from the page's bounds, from top down to the page's bottom; top 40 on a 376-high page
    // leaves 336.
    auto *table = new kit::TableView(QRectF(0, top, bounds.width(), bounds.height() - top), page);
    table->setTag(taskTableTag);
    kit::setAutoresizingMask(table, kit::FlexibleWidth | kit::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    return table;
}

kit::TextView *HubBaseViewController::makeRuleTextView(kit::View *page)
{
    const QRectF bounds = page->bounds();
    // Inset 12 on the sides and 10 at top and bottom, so a 320x376 page gives a 296x356 text view.
    auto *text = new kit::TextView(QRectF(12, 10, bounds.width() - 24, bounds.height() - 20), page);
    text->setEditable(false);
    text->setFont(kit::systemFont(14));
    kit::setAutoresizingMask(text, kit::FlexibleWidth | kit::FlexibleHeight);
    return text;
}

QList<kit::Button *> HubBaseViewController::JFQ_newButtons()
{
    // Calling view() loads the view first, so the outlets exist before they are returned. The
    // getters below do the same.
    view();
    QList<kit::Button *> out;
    for (const auto &button : std::as_const(m_tabButtons))
        out.append(button);
    return out;
}

kit::View *HubBaseViewController::firstView()
{
    view();
    return m_firstView;
}

kit::TableView *HubBaseViewController::firstTableView()
{
    view();
    return m_firstTableView;
}

kit::Label *HubBaseViewController::titleLabel()
{
    view();
    return m_titleLabel;
}

kit::TextView *HubBaseViewController::ruleTextView()
{
    view();
    return m_ruleTextView;
}

kit::ProgressHUD *HubBaseViewController::HUD()
{
    view();
    return m_HUD;
}

bool HubBaseViewController::isLoading() const
{
    // True while any tracked request of the screen is in flight.
    return m_requests.isActive();
}

void HubBaseViewController::track(const kit::http::RequestHandle &handle)
{
    m_requests.add(handle);
}

void HubBaseViewController::selectTab(kit::Button *sender)
{
    HubScreen::selectTab(m_selectBtn, sender);
}

void HubBaseViewController::showGiftPage(HubGiftPage *page)
{
    view()->bringSubviewToFront(page->view());
    // The gift request is tied to the page, so it is skipped if the page is gone by the time login
    // finishes.
    LoginGate::requireLogin(this, kit::guard(page, [page] { page->requestGift(); }));
}

void HubBaseViewController::requestConfig(const QString &ruleKey, std::function<void(const QVariant &)> loaded)
{
    // A screen that has already left sends nothing more.
    if (m_left)
        return;
    HUD()->show(true);
    track(KXCommon::sharedCommon().requestGETInViewController(
        this, PointsAPI::getConfigURL(Share::sharedShare().appID_new()),
        [this, ruleKey, loaded = std::move(loaded)](const kit::http::Response &, const QVariant &json) {
            m_HUD->hide(true);
            // The list is cleared before parsing, so a reply that is not a map leaves no tasks
            // rather than the previous ones. m_ruleString keeps its old value in that case.
            m_titleArr.clear();
            if (kit::isMap(json)) {
                // The rules sit under "ios" and then ruleKey; a missing path reads as an empty
                // string.
                m_ruleString = kit::stringValue(kit::valueAtPath(json, {u"ios"_s, ruleKey}));
                m_titleArr = HubScreen::openTaskEntries(json);
            }
            // What the caller does next may close the screen.
            const QPointer<HubBaseViewController> alive(this);
            if (loaded)
                loaded(json);
            // The rules are shown after loaded has run, and only if the screen still exists.
            if (alive)
                m_ruleTextView->setText(m_ruleString);
        },
        [this](const kit::http::Response &, const kit::http::Error &) {
            // Once the screen has left, a failure neither hides the HUD nor alerts.
            if (m_left)
                return;
            m_HUD->hide(true);
            // Leaving sets m_left, so another failure from the same appearance stops at the check
            // above and shows no second alert.
            goBackNav(nullptr);
            (new kit::AlertView(u"提示"_s, u"获取任务失败"_s, u"确定"_s))->show();
        }));
}

void HubBaseViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_left)
        return;
    // Set before cancelling and leaving, so any callback fired during them sees the screen as
    // gone.
    m_left = true;
    // Whatever is still on its way would only report on a screen that is going.
    m_requests.cancelAll();
    // Pops or dismisses, depending on whether the screen was presented.
    HubScreen::leave(this, m_isPresent);
}

int HubBaseViewController::numberOfRowsInSection(kit::TableView *, int)
{
    // One row per open task entry; the section index is ignored.
    return int(m_titleArr.size());
}

double HubBaseViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    return FirstTableViewCell::rowHeight;
}

FirstTableViewCell *HubBaseViewController::taskCell(kit::TableView *tableView, const kit::IndexPath &indexPath,
                                                    bool open)
{
    auto *cell = tableView->dequeueReusableCell<FirstTableViewCell>(FirstTableViewCell::identifier);
    if (!cell)
        cell = new FirstTableViewCell;
    // The row takes the table's width, so its flexible parts stretch to fit it.
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), FirstTableViewCell::rowHeight));
    const int row = indexPath.row;
    // A row outside the entries comes back as a bare cell.
    if (row < 0 || row >= m_titleArr.size())
        return cell;
    cell->activityLabel()->setText(kit::stringValue(kit::valueAt(m_titleArr.at(row), u"name"_s)));
    // The button's tag carries the row, so adnameOfRow can map a tap back to its entry.
    cell->selectedButton()->setTag(row);
    cell->selectedButton()->addTarget(this, &HubBaseViewController::earnPoints47);
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    HubScreen::showTaskStatus(cell, open, m_colorDic);
    return cell;
}

QString HubBaseViewController::adnameOfRow(const kit::Button *sender) const
{
    // Empty when there is no sender or the screen has left, so callers open no wall.
    if (!sender || m_left)
        return {};
    const int row = sender->tag();
    // An out-of-range tag, such as a row from before the list was reloaded shorter, gives an empty
    // key.
    if (row < 0 || row >= m_titleArr.size())
        return {};
    return kit::stringValue(kit::valueAt(m_titleArr.at(row), u"adname"_s));
}

bool HubBaseViewController::openWall(const QString &adname)
{
    // Exact key matches. Only "youmi" asks for the tasks again on return, and that call is skipped
    // if the screen is gone.
    if (adname == u"waps"_s) {
        OfferWalls::showWaps(this);
    } else if (adname == u"youmi"_s) {
        OfferWalls::showYoumi(kit::guard(this, [this] { requestTask(); }));
    } else if (adname == u"yijifen"_s) {
        OfferWalls::showYijifen(this);
    } else if (adname == u"dianru"_s) {
        OfferWalls::showDianru(this);
    } else if (adname == u"cocounion"_s) {
        OfferWalls::showCocounion(this);
    } else {
        // An unknown key opens nothing and returns false, leaving that case to the caller.
        return false;
    }
    return true;
}
