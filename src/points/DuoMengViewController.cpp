/*
 * Shows the Domob wall's ads in a white table. viewDidLoad builds the table and a manager keyed
 * with the edition's publisher id and the device udid, notes the opening time and asks for ads.
 * Each loaded batch is appended to what is held, redrawn and reported as impressions. A row tap
 * reports a click, and leaving reports how long the screen was open before dismissing it.
 */
#include "points/DuoMengViewController.h"

#include "config/Edition.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/webimage/WebImage.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "points/AdListTableViewCell.h"
#include "points/OfferWalls.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds since 1970 from the app's clock, used both for the opening time and for the close
// report.
double nowMilliseconds()
{
    return double(kit::Clock::instance().now().toMSecsSinceEpoch());
}

} // namespace

DuoMengViewController::DuoMengViewController(QObject *parent) : UserNavViewController(parent) {}

DuoMengViewController::~DuoMengViewController() = default;

void DuoMengViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    setNavTitle(u"免费获取豆豆"_s);

    // The table runs from the top to 64 points above the bottom of the device screen, not of the
    // view; a 568-point screen, for example, gives a 504-point table.
    const double screenHeight = kit::DeviceProfile::current().screenSize.height();
    m_tableView = new kit::TableView(QRectF(0, 0, view()->frame().width(), screenHeight - 64));
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    // The publisher id is the Domob entry of the offer-wall keys for the app id taken from the
    // init URL.
    const QString publisherId = OfferWalls::keySecret(OfferWalls::Domob, appIdFromInitURL().value);
    m_manager = new kit::DomobManager(publisherId, KXADSupport::shareADSupport().udid(), this);
    m_manager->setDelegate(this);
    m_manager->setRootViewController(this);
    // Taken before the first request, so the close report covers the whole time the screen was
    // open, loading included.
    m_presentTS = nowMilliseconds();
    requestAdList();
}

void DuoMengViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    // Reported on every appearance, not only the first.
    m_manager->reportPresence();
}

void DuoMengViewController::requestAdList()
{
    m_manager->requestAdList();
}

void DuoMengViewController::adListDidLoad(const QList<kit::DomobAd> &list, const QList<kit::DomobAd> &bareList)
{
    // Batches accumulate: a later load appends rather than replaces, so rows already shown keep
    // their indices. Only list is drawn; bareList is kept and reported alongside it.
    m_bareList.append(bareList);
    m_list.append(list);
    m_tableView->reloadData();
    // Both lists are reported as impressions as soon as they arrive, whether or not their rows
    // were scrolled into view.
    m_manager->reportImpression(list);
    m_manager->reportImpression(bareList);
}

void DuoMengViewController::extendedInfoDidLoad(const QList<kit::DomobExtendedInfo> &info)
{
    // Only the first entry is looked at, and only when it is a floating ad.
    if (!info.isEmpty() && info.first().kind == kit::DomobExtendedInfo::Kind::FloatingAd)
        m_manager->reportImpression(info.first().floatingAd);
}

void DuoMengViewController::noMoreAds()
{
    qCInfo(lcPoints) << "no more ad in server";
}

int DuoMengViewController::numberOfSectionsInTableView(kit::TableView *)
{
    return 2;
}

int DuoMengViewController::numberOfRowsInSection(kit::TableView *, int section)
{
    // Ads fill section 0; section 1 never has rows.
    return section == 0 ? int(m_list.size()) : 0;
}

double DuoMengViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    return 70;
}

kit::TableViewCell *DuoMengViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                 const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<AdListTableViewCell>(AdListTableViewCell::identifier);
    if (!cell)
        cell = new AdListTableViewCell(kit::TableViewCell::Style::Default, AdListTableViewCell::identifier);
    // A row outside the list, or in section 1, gets a blank cell instead of an out-of-range read.
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_list.size())
        return cell;
    const kit::DomobAd &ad = m_list.at(indexPath.row);
    cell->setCellType(0);
    cell->pointLabel()->setText(u"%1豆豆"_s.arg(ad.point));
    cell->titleLabel()->setText(ad.name);
    // value(0) and value(1) give an empty string when the ad has fewer text lines, so a one-line
    // ad leaves the rule label empty.
    cell->detailLabel()->setText(ad.textLines.value(0));
    cell->ruleLabel()->setText(ad.textLines.value(1));
    // Clearing the image matters on a reused cell, which would otherwise keep the previous ad's
    // logo.
    if (!ad.logoURL.isEmpty())
        kit::setImageWithURL(cell->iconImageView(), QUrl(ad.logoURL));
    else
        cell->iconImageView()->setImage(QPixmap());
    return cell;
}

void DuoMengViewController::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Same bounds check as the cell, so a tap on a row that no longer exists reports nothing.
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < m_list.size())
        m_manager->reportClick(m_list.at(indexPath.row));
}

void DuoMengViewController::goBackNav(kit::Button *sender)
{
    // The close report goes out before the dismissal. If the screen opened at 10000 and closed at
    // 70000, it reports 60000.
    Q_UNUSED(sender)
    m_manager->reportClose(nowMilliseconds() - m_presentTS);
    dismissViewController(true);
}
