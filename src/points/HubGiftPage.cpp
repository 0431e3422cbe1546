/*
 * A gift list page hosted by a hub screen. It builds its own view lazily, with a table and an
 * empty-state overlay, loads the user's gifts on requestGift and expands one row at a time on tap.
 * In Claims mode, tapping a gift with no card yet claims it once. The card from the reply is kept
 * by gift id and merged into that row when it is drawn. In Hub mode, an expanded row without a
 * card shows a success line. Requests are tracked in a group that is cancelled with the page, and
 * the HUD, when set, covers each one.
 */
#include "points/HubGiftPage.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "exchange/MallRules.h"
#include "kit/core/CalendarSpan.h"
#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/services/SystemBrowser.h"
#include "kit/text/Label.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "net/SiteReply.h"
#include "points/HubScreen.h"
#include "points/SecondTableViewCell.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The card of a claim reply's "data", under the gift entry's keys; what the reply lacks is left out.
QVariantMap cardOf(const QVariant &data)
{
    // Maps reply keys to the gift entry's keys: key becomes key_num and pass becomes key_pass,
    // while tip, url and canClick keep their names.
    const std::pair<const char16_t *, const char16_t *> keys[] = {
        {u"key", u"key_num"}, {u"pass", u"key_pass"}, {u"tip", u"tip"}, {u"url", u"url"}, {u"canClick", u"canClick"}};
    QVariantMap card;
    for (const auto &[from, to] : keys) {
        const QVariant value = kit::valueAt(data, QString::fromUtf16(from));
        // Null values are skipped, so merging a partial reply never blanks an entry field.
        if (!kit::isNull(value))
            card.insert(QString::fromUtf16(to), value);
    }
    return card;
}

} // namespace

// Parented to the host, so the page is destroyed with it.
HubGiftPage::HubGiftPage(kit::ViewController *host, Mode mode) : QObject(host), m_host(host), m_mode(mode) {}

HubGiftPage::~HubGiftPage()
{
    m_requests.cancelAll();
}

kit::View *HubGiftPage::view()
{
    // Built on the first call only. The getters and requestGift all go through here, so the table
    // and overlay exist before use.
    if (!m_view) {
        m_view = new kit::View(QRectF(0, 0, 320, 464));
        m_view->setBackgroundColor(Qt::white);
        m_tableView = new kit::TableView(m_view->bounds(), m_view);
        m_tableView->setTag(giftTableTag);
        kit::setAutoresizingMask(m_tableView, kit::FlexibleWidth | kit::FlexibleHeight);
        m_tableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);

        // The empty-state overlay covers the whole table and starts hidden; requestGift shows it
        // only for an empty reply.
        m_noGiftTitle = new kit::View(m_view->bounds(), m_view);
        m_noGiftTitle->setBackgroundColor(Qt::white);
        kit::setAutoresizingMask(m_noGiftTitle, kit::FlexibleWidth | kit::FlexibleHeight);
        auto *empty = new kit::Label(QRectF(20, 120, m_view->bounds().width() - 40, 60), m_noGiftTitle);
        empty->setFont(kit::systemFont(15));
        empty->setTextColor(QColor(0x99, 0x99, 0x99));
        empty->setTextAlignment(Qt::AlignHCenter);
        empty->setNumberOfLines(2);
        empty->setText(u"还没有礼包\n去「兑换」里用豆豆换一个吧"_s);
        kit::setAutoresizingMask(empty, kit::FlexibleWidth);
        m_noGiftTitle->hide();
    }
    return m_view;
}

kit::TableView *HubGiftPage::thirdTableView()
{
    view();
    return m_tableView;
}

kit::View *HubGiftPage::noGiftTitle()
{
    view();
    return m_noGiftTitle;
}

bool HubGiftPage::isLoading() const
{
    return m_requests.isActive();
}

void HubGiftPage::track(const kit::http::RequestHandle &handle)
{
    m_requests.add(handle);
}

QColor HubGiftPage::color(const QString &key) const
{
    return HubScreen::color(m_colorDic, key);
}

void HubGiftPage::requestGift()
{
    if (!m_host)
        return;
    view();
    // The HUD is optional; without one the request still goes out, with nothing shown.
    if (m_HUD) {
        m_HUD->setLabelText(u"加载中"_s);
        m_HUD->show(true);
    }
    const QString url = PointsAPI::getMyItemsURL(Share::sharedShare().appID_new(),
                                                 KXADSupport::shareADSupport().udid(), UserInfo::sharedInfo().bid(),
                                                 KXCommon::shortVersion(), PointsAPI::currentTime());
    track(KXCommon::sharedCommon().requestGETInViewController(
        m_host, url,
        [this](const kit::http::Response &, const QVariant &json) {
            if (m_HUD)
                m_HUD->hide(true);
            // Waiting gifts come first, then owned items; a missing list counts as empty.
            m_waitExchangeArr = kit::listValue(kit::valueAt(json, u"waitExchange"_s))
                                + kit::listValue(kit::valueAt(json, u"myItems"_s));
            // If the expanded row no longer exists, the selection becomes collapsedRow, unless it
            // was noRowExpanded. For example, row 4 expanded and a reply of 3 gifts sets
            // collapsedRow.
            if (m_selectIndex >= m_waitExchangeArr.size())
                m_selectIndex = m_selectIndex == noRowExpanded ? noRowExpanded : collapsedRow;
            m_tableView->reloadData();
            if (m_waitExchangeArr.isEmpty()) {
                // Brought to front because the table was just reloaded beneath it.
                m_view->bringSubviewToFront(m_noGiftTitle);
                m_noGiftTitle->show();
            } else {
                m_noGiftTitle->hide();
            }
        },
        [this](const kit::http::Response &, const kit::http::Error &) {
            // On failure the list is left as it was.
            if (m_HUD)
                m_HUD->hide(true);
        }));
}

int HubGiftPage::numberOfRowsInSection(kit::TableView *, int)
{
    return int(m_waitExchangeArr.size());
}

double HubGiftPage::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    // Only the selected row gets the taller expanded height.
    return indexPath.row == m_selectIndex ? SecondTableViewCell::expandedRowHeight : SecondTableViewCell::rowHeight;
}

kit::TableViewCell *HubGiftPage::cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<SecondTableViewCell>(SecondTableViewCell::identifier);
    if (!cell)
        cell = new SecondTableViewCell;
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    const int row = indexPath.row;
    if (row < 0 || row >= m_waitExchangeArr.size())
        return cell;
    // This is a copy, so the card merge below has to be written back to stay.
    QVariantMap entry = kit::mapValue(m_waitExchangeArr.at(row));
    const bool expanded = row == m_selectIndex;
    const QString giftId = kit::stringValue(entry.value(u"id"_s));

    if (m_mode == Mode::Claims) {
        // A gift without key_num is still waiting to be claimed. Its id is given to the cell only
        // while it waits.
        const bool waiting = !entry.contains(u"key_num"_s);
        cell->setIsRequest(waiting);
        cell->setExchangeArrID(waiting ? giftId : QString());
        // Only this gift's own card, never the one claimed last for another.
        if (waiting && expanded && m_cards.contains(giftId)) {
            // Writing the merged entry back lets later draws of this row show the card without
            // merging again.
            entry.insert(m_cards.value(giftId));
            m_waitExchangeArr[row] = entry;
        }
    }

    cell->giftNameLabel()->setText(kit::stringValue(entry.value(u"name"_s)));
    cell->giftNameLabel()->setTextColor(color(u"giftFontColor"_s));
    // The expiry is in seconds since 1970 and is shown relative to now.
    cell->validTimeLabel()->setText(stringFrom1970TimeInterval(entry.value(u"expire"_s)));
    cell->accountTextView()->setText(kit::stringValue(entry.value(u"key_num"_s)));
    cell->passTextView()->setText(kit::stringValue(entry.value(u"key_pass"_s)));
    cell->titleLabel()->setText(kit::stringValue(entry.value(u"tip"_s)));
    const QString url = kit::stringValue(entry.value(u"url"_s));
    kit::Button *link = cell->titleActionButton();
    link->setTitle(url);
    link->setTitle(url, kit::ControlState::Disabled);
    // The link is tappable only when canClick is exactly 1. Its title is the URL in both states,
    // so a disabled link still shows it.
    link->setEnabled(kit::intValue(entry.value(u"canClick"_s)) == 1);
    // openToWeb reads the URL back from the button's title.
    link->addTarget(this, &HubGiftPage::openToWeb);

    const bool noCard = kit::stringValue(entry.value(u"key_num"_s)).isEmpty();
    // Only in Hub mode does an expanded gift with no card text show the success line naming the
    // gift; every other case clears it.
    cell->showSuccessText(m_mode == Mode::Hub && expanded && noCard
                              ? u"兑换%1成功"_s.arg(kit::stringValue(entry.value(u"name"_s)))
                              : QString());
    if (expanded) {
        // Expanding fades the detail in inside an animation block, while collapsing hides it at
        // once without animation.
        kit::Animation::begin(u"sdf"_s);
        cell->detailView()->setAlpha(1);
        kit::Animation::commit();
        cell->bgView()->setBackgroundColor(color(u"giftSelectColor"_s));
    } else {
        kit::Animation::performWithoutAnimation([cell] { cell->detailView()->setAlpha(0); });
        cell->bgView()->setBackgroundColor(color(u"giftNormalColor"_s));
    }
    return cell;
}

void HubGiftPage::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    // Tapping the row that is already expanded collapses it.
    if (indexPath.row == m_selectIndex) {
        m_selectIndex = collapsedRow;
        tableView->reloadData();
        return;
    }
    // A signed-in user sees the detail at once. Otherwise login comes first and the detail
    // follows, skipped if the page is gone.
    if (UserInfo::sharedInfo().didLogin()) {
        showDetailView(indexPath);
        return;
    }
    LoginGate::presentLogin(m_host, kit::guard(this, [this, indexPath] { showDetailView(indexPath); }));
}

void HubGiftPage::showDetailView(const kit::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // The row is checked again because the list may have been reloaded while login was up.
    if (row < 0 || row >= m_waitExchangeArr.size())
        return;
    m_selectIndex = row;
    // The visible cell's detail is shown directly, before any reload.
    if (auto *cell = qobject_cast<SecondTableViewCell *>(m_tableView->cellForRowAtIndexPath(indexPath)))
        cell->detailView()->setAlpha(1);

    const QVariantMap entry = kit::mapValue(m_waitExchangeArr.at(row));
    const QString giftId = kit::stringValue(entry.value(u"id"_s));
    const bool waiting = !entry.contains(u"key_num"_s);
    // In Claims mode, a waiting gift with no card yet is claimed instead of reloading, and the
    // claim's reply reloads the table. If a claim for it is already in flight, nothing more is
    // sent.
    if (m_mode == Mode::Claims && waiting && !m_cards.contains(giftId)) {
        if (!m_claiming.contains(giftId)) {
            m_ExchangeArrID = giftId;
            exchangeRequest();
        }
        return;
    }
    m_tableView->reloadData();
}

void HubGiftPage::exchangeRequest()
{
    const QString giftId = m_ExchangeArrID;
    // Prevents duplicate claims: nothing is sent without a host or an id, while a claim for this
    // id is in flight, or once its card is held.
    if (!m_host || giftId.isEmpty() || m_claiming.contains(giftId) || m_cards.contains(giftId))
        return;
    // Marked before sending, so a second tap during the request sends nothing.
    m_claiming.insert(giftId);
    if (m_HUD) {
        m_HUD->setLabelText(u"加载中"_s);
        m_HUD->show(true);
    }
    const QString url = PointsAPI::jifenExchangeURL(
        PointsAPI::ExchangeSignature::Hub, Share::sharedShare().appID_new(), UserInfo::sharedInfo().bid(), giftId,
        PointsAPI::currentTime(), KXCommon::shortVersion(), KXADSupport::shareADSupport().udid());
    track(KXCommon::sharedCommon().requestGETInViewController(
        m_host, url, [this, giftId](const kit::http::Response &, const QVariant &json) { claimDidFinish(giftId, json); },
        [this, giftId](const kit::http::Response &, const kit::http::Error &) {
            // A failed claim frees the id, so the next tap can try again.
            m_claiming.remove(giftId);
            if (m_HUD)
                m_HUD->hide(true);
        }));
}

void HubGiftPage::claimDidFinish(const QString &giftId, const QVariant &reply)
{
    m_claiming.remove(giftId);
    if (m_HUD)
        m_HUD->hide(true);
    // Only an ok reply stores a card. Otherwise the site's msg is shown in an alert and the gift
    // stays waiting, so it can be claimed again.
    if (SiteReply(reply).ok()) {
        m_cards.insert(giftId, cardOf(kit::valueAt(reply, u"data"_s)));
        m_tableView->reloadData();
        return;
    }
    (new kit::AlertView(u"提示"_s, kit::describe(kit::valueAt(reply, u"msg"_s)), u"确定"_s))->show();
}

void HubGiftPage::openToWeb(kit::Button *sender)
{
    if (!sender)
        return;
    // Only a URL that linkURL accepts is opened; anything else is ignored.
    if (const std::optional<QUrl> url = MallRules::linkURL(sender->title()))
        kit::SystemBrowser::openURL(*url);
}

QString HubGiftPage::stringFrom1970TimeInterval(const QVariant &seconds)
{
    // The overload that takes now does the work; this one passes the app clock's current time.
    return stringFrom1970TimeInterval(seconds, kit::Clock::instance().now());
}

QString HubGiftPage::stringFrom1970TimeInterval(const QVariant &seconds, const QDateTime &now)
{
    const auto span = kit::CalendarSpan::fromUnixTime(kit::doubleValue(seconds), now);
    const auto leading = span ? span->leadingUnit() : std::nullopt;
    // A value that gives no span, or a span with no leading unit, reads as "just now".
    if (!leading)
        return u"刚刚"_s;
    // Indexed by the leading unit's first part, in the order year, month, week, day, hour, minute,
    // so index 0 means years.
    static const char16_t *const ahead[] = {u"%1年内有效", u"%1个月内有效", u"%1周内有效",
                                            u"%1天内有效", u"%1小时内有效", u"%1分钟内有效"};
    static const char16_t *const past[] = {u"%1年前", u"%1个月前", u"%1周前", u"%1天前", u"%1小时前", u"%1分钟前"};
    // A future time reads as valid within N units, a past one as N units ago. For example, a
    // leading unit of index 3 with count 2 in the future picks the day entry of ahead and fills in
    // 2.
    return QString::fromUtf16((span->future ? ahead : past)[leading->first]).arg(leading->second);
}
