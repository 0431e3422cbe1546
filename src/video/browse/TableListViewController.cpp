/*
 * Shows one of three lists (live, specials or users), chosen by m_cellType, from m_dataArray in a
 * table that it owns. It is the table's data source and delegate: it gives the row count, a cell
 * for each type, a height from rowHeight, and on a tap a per-type screen presented inside a
 * CustomNavViewController. Users rows carry a follow button tagged with the row. GOtoFan copies
 * that row and asks for a login, then requestForFansTA sends the follow and shows the text made
 * from the site's reply. Any other cell type gives no rows.
 */
#include "video/browse/TableListViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Bundle.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/services/Analytics.h"
#include "kit/view/Fonts.h"
#include "kit/webimage/WebImage.h"
#include "net/SiteReply.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"
#include "video/api/FollowReplyText.h"
#include "video/api/RelativeTime.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/browse/DryCell.h"
#include "video/browse/LiveCell.h"
#include "video/browse/StarCell.h"

#include <QUrl>

#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A summary longer than this is cut before it is measured and shown, so that one row cannot grow
// without end.
constexpr qsizetype kMaximumSummaryLength = 600;

// An empty string counts as a summary; it gives zero steps, so its row height is 90 + 15 × (0 − 1)
// = 75.
bool hasSummary(const QVariantMap &entry)
{
    return entry.contains(u"summary"_s) && !kit::isNull(entry.value(u"summary"_s));
}

QString summaryOf(const QVariantMap &entry)
{
    return kit::stringValue(entry.value(u"summary"_s)).left(kMaximumSummaryLength);
}

// Started 225-point steps of a text's one-line width.
double stepsOf(const QString &text, double fontSize)
{
    // For example, a 500-point width gives ceil(2.22) = 3 steps.
    return std::ceil(kit::textWidth(text, kit::systemFont(fontSize)) / 225.0);
}

} // namespace

QString TableListViewController::listKey(int cellType)
{
    switch (cellType) {
    case liveType:
        return u"zhibo"_s;
    case specialsType:
        return u"data"_s;
    case usersType:
        return u"user"_s;
    default:
        return {};
    }
}

double TableListViewController::rowHeight(int cellType, const QVariant &element, bool tablet)
{
    switch (cellType) {
    case liveType:
        return LiveCell::rowHeight;
    case specialsType:
        return tablet ? DryCell::padRowHeight : DryCell::phoneRowHeight;
    case usersType: {
        const QVariantMap entry = kit::mapValue(element);
        if (!hasSummary(entry))
            return 40;
        // Measured at 14 points: a summary 500 points wide takes 3 steps, giving 90 + 15 × 2 =
        // 120.
        return 90 + 15 * (stepsOf(summaryOf(entry), 14) - 1);
    }
    default:
        return 40;
    }
}

double TableListViewController::descLabelHeight(const QString &summary)
{
    // Measured at 13 points, unlike the row height: a 300-point-wide summary takes 2 steps, giving
    // 30.
    return summary.isEmpty() ? 0 : 15 * stepsOf(summary.left(kMaximumSummaryLength), 13);
}

QString TableListViewController::stringFrom1970TimeInterval(const QVariant &seconds)
{
    return ::stringFrom1970TimeInterval(seconds);
}

TableListViewController::TableListViewController(QObject *parent) : EmbeddedListViewController(parent) {}

TableListViewController::~TableListViewController()
{
    // The table may outlive this object by a turn (its view is deleted later).
    if (m_rootTableView) {
        m_rootTableView->setDataSource(nullptr);
        m_rootTableView->setDelegate(nullptr);
    }
}

void TableListViewController::viewDidLoad()
{
    EmbeddedListViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // Built without a parent and added to the view below, after its data source and delegate are
    // set.
    m_rootTableView = new kit::TableView(view()->bounds());
    kit::setAutoresizingMask(m_rootTableView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_rootTableView->setBackgroundColor(Qt::white);
    m_rootTableView->setDataSource(this);
    m_rootTableView->setDelegate(this);
    view()->addSubview(m_rootTableView);

    attachPullControls();
    m_rootTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_rootTableView->reloadData();
    watchNetWork();
}

void TableListViewController::reloadList()
{
    m_rootTableView->reloadData();
}

int TableListViewController::numberOfRowsInSection(kit::TableView *, int)
{
    // Only the three known types have rows, so cellForRowAtIndexPath's default branch is reached
    // only for users rows.
    return listKey(m_cellType).isEmpty() ? 0 : int(m_dataArray.size());
}

kit::TableViewCell *TableListViewController::cellForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    // value() returns an empty QVariant for a row out of range, so the cell is filled from an
    // empty map.
    const QVariantMap entry = kit::mapValue(m_dataArray.value(indexPath.row));
    switch (m_cellType) {
    case liveType:
        return liveCell(entry);
    case specialsType:
        return dryCell(entry);
    default:
        return starCell(entry, indexPath.row);
    }
}

kit::TableViewCell *TableListViewController::liveCell(const QVariantMap &entry)
{
    auto *cell = m_rootTableView->dequeueReusableCell<LiveCell>(LiveCell::reuseIdentifier);
    if (!cell)
        cell = new LiveCell(kit::TableViewCell::Style::Default, LiveCell::reuseIdentifier);
    cell->liveStatueLabel()->setText(stringFrom1970TimeInterval(entry.value(u"startTime"_s)));
    kit::setImageWithURL(cell->liveBackgroundImageView(), QUrl(kit::stringValue(entry.value(u"pic"_s))),
                         kit::Bundle::mainBundle().image(u"live.png"_s));
    return cell;
}

kit::TableViewCell *TableListViewController::dryCell(const QVariantMap &entry)
{
    auto *cell = m_rootTableView->dequeueReusableCell<DryCell>(DryCell::reuseIdentifier);
    if (!cell)
        cell = new DryCell(kit::TableViewCell::Style::Default, DryCell::reuseIdentifier);
    cell->dryTitleButton()->setTitle(kit::stringValue(entry.value(u"title"_s)));
    cell->fitTitle();
    kit::setImageWithURL(cell->dryBackgroundImageView(), QUrl(kit::stringValue(entry.value(u"pic"_s))),
                         kit::Bundle::mainBundle().image(u"special.png"_s));
    cell->dryDescLabel()->setText(kit::stringValue(entry.value(u"description"_s)));
    return cell;
}

kit::TableViewCell *TableListViewController::starCell(const QVariantMap &entry, int row)
{
    auto *cell = m_rootTableView->dequeueReusableCell<StarCell>(StarCell::reuseIdentifier);
    if (!cell)
        cell = new StarCell(kit::TableViewCell::Style::Default, StarCell::reuseIdentifier);
    kit::setImageWithURL(cell->userIconImageView(), QUrl(kit::stringValue(entry.value(u"pic"_s))),
                         kit::Bundle::mainBundle().image(u"user_icon.png"_s));
    cell->nickNameLabel()->setText(kit::stringValue(entry.value(u"nickname"_s)));
    cell->userLabel()->setText(kit::stringValue(entry.value(u"tag"_s)));
    cell->userLabel()->setBackgroundColor(Qt::white);
    cell->fitNameAndTag();
    // The tag is the row index, which GOtoFan uses to look up the user.
    cell->fenButton()->setTag(row);
    cell->fenButton()->addTarget(this, &TableListViewController::GOtoFan);
    cell->achieveLabel()->setText(kit::stringValue(entry.value(u"achieve"_s)));
    const QString summary = summaryOf(entry);
    cell->descLabel()->setText(summary);
    QRectF frame = cell->descLabel()->frame();
    // The height comes from the same cut summary the label shows.
    frame.setHeight(descLabelHeight(summary));
    cell->descLabel()->setFrame(frame);
    return cell;
}

double TableListViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath)
{
    return rowHeight(m_cellType, m_dataArray.value(indexPath.row), kit::DeviceProfile::current().isTablet());
}

void TableListViewController::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap entry = kit::mapValue(m_dataArray.value(indexPath.row));
    const kit::Storyboard &storyboard = kit::Storyboard::main();
    kit::ViewController *screen = nullptr;
    switch (m_cellType) {
    case liveType:
        screen = storyboard.instantiateViewController(scenes::LiveVideoViewController,
                                                      {.videoID = kit::stringValue(entry.value(u"id"_s))});
        break;
    case specialsType:
        screen = storyboard.instantiateViewController(
            scenes::UserListViewController,
            {.urlString = KXCommon::listRowURL(kit::stringValue(entry.value(u"url"_s))),
             .userTitle = kit::stringValue(entry.value(u"title"_s)),
             .isTypeButtonPush = true});
        break;
    case usersType:
        screen = storyboard.instantiateViewController(
            scenes::HomePageWebViewController, {.urlString = kit::stringValue(entry.value(u"url"_s)) + u"?from=ios"_s,
                                                .title = kit::stringValue(entry.value(u"nickname"_s)),
                                                .isPresent = true});
        break;
    default:
        return;
    }
    // Every chosen screen is wrapped in its own navigation controller and presented.
    presentViewController(new CustomNavViewController(screen), true);
}

void TableListViewController::GOtoFan(kit::Button *sender)
{
    // A tag outside the current data, for example after a refresh shortened the list, does
    // nothing.
    if (!sender || sender->tag() < 0 || sender->tag() >= m_dataArray.size())
        return;
    // The row as it is now: a refresh before the reply or the login must not change whom it names.
    const QVariantMap user = kit::mapValue(m_dataArray.at(sender->tag()));
    // The follow request runs only after the login check, with the callback wrapped in kit::guard
    // tied to this object.
    LoginGate::requireLogin(this, kit::guard(this, [this, user] { requestForFansTA(user); }));
}

void TableListViewController::requestForFansTA(const QVariantMap &user)
{
    const QString bid = kit::stringValue(user.value(u"bid"_s));
    const QString nickname = kit::stringValue(user.value(u"nickname"_s));
    VideoPlayerViewRequestModel::requestFollowTA(
        this, bid,
        [this, bid, nickname](const QVariant &reply) {
            const SiteReply read(reply);
            // The analytics event is sent only for a successful reply; the message is shown in
            // every case where followReplyText gives one.
            if (read.ok())
                kit::Analytics::event(u"user_follow"_s,
                                      {{u"bid"_s, UserInfo::sharedInfo().bid()}, {u"TA_bid"_s, bid}});
            const QString message = followReplyText(read, nickname);
            if (!message.isEmpty())
                kit::Toast::show(view(), message, 2.0, kit::Toast::Position::Center);
        },
        [](const kit::http::Error &) {});
}
