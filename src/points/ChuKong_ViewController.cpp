/*
 * Shows the SDK's offers in a table. viewDidLoad builds a table that fills the view, makes this
 * controller the SDK's offer delegate and asks for the list. offerListDidLoad stores the offers in
 * m_marrItem, which supplies both the row count and each cell's content. Selecting a row asks the
 * SDK for that offer's detail. detailDidLoad stores the first task in m_taskItem and shows it in
 * an alert whose accept button hands the task to clickAndOpen.
 */
#include "points/ChuKong_ViewController.h"

#include "kit/core/Guard.h"
#include "kit/overlays/AlertView.h"
#include "kit/services/DomobSDK.h"
#include "kit/webimage/WebImage.h"
#include "net/PointsAPI.h"
#include "points/ChuKongCell.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

void logFailure(const char *operation, const QString &description)
{
    // Failures are only logged under lcPoints; the user sees no message.
    qCWarning(lcPoints).noquote() << u"----------%1  %2"_s.arg(QString::fromLatin1(operation), description);
}

} // namespace

ChuKong_ViewController::ChuKong_ViewController(QObject *parent) : UserNavViewController(parent) {}

ChuKong_ViewController::~ChuKong_ViewController()
{
    // The delegate is cleared only while it is still this controller, so a later registrant keeps
    // its own registration.
    if (kit::CocounionSDK::offerDataDelegate() == this)
        kit::CocounionSDK::setOfferDataDelegate(nullptr);
}

void ChuKong_ViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    m_marrItem.clear();
    setNavLeftModel(0);
    setNavTitle(u"免费获取豆豆"_s);

    m_tableView = new kit::TableView(view()->bounds(), view());
    kit::setAutoresizingMask(m_tableView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    // The delegate is set before the request so that the answer reaches this controller.
    kit::CocounionSDK::setOfferDataDelegate(this);
    kit::CocounionSDK::requestOfferList();
}

kit::TableView *ChuKong_ViewController::tableView()
{
    view();
    return m_tableView;
}

void ChuKong_ViewController::offerListDidLoad(const QList<kit::CocounionOffer> &offers)
{
    m_marrItem = offers;
    // The new list replaces the old one entirely.
    m_tableView->reloadData();
}

void ChuKong_ViewController::offerListDidFail(const QString &errorDescription)
{
    logFailure("offerListDidFail", errorDescription);
}

int ChuKong_ViewController::numberOfRowsInSection(kit::TableView *, int)
{
    return int(m_marrItem.size());
}

double ChuKong_ViewController::heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &)
{
    return ChuKongCell::rowHeight;
}

kit::TableViewCell *ChuKong_ViewController::cellForRowAtIndexPath(kit::TableView *tableView,
                                                                  const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<ChuKongCell>(ChuKongCell::identifier);
    if (!cell)
        cell = new ChuKongCell;
    // Cells are built 320 wide, so each one is resized to the table's current width.
    cell->setFrame(QRectF(0, 0, tableView->frame().width(), ChuKongCell::rowHeight));
    // A row outside the list gets an empty cell rather than an out-of-range read.
    if (indexPath.row < 0 || indexPath.row >= m_marrItem.size())
        return cell;
    const kit::CocounionOffer &offer = m_marrItem.at(indexPath.row);
    cell->title()->setText(offer.title);
    cell->coinsLabel()->setText(u"%1豆豆"_s.arg(offer.coins));
    // The Domob close-button image is shown until the icon arrives.
    kit::setImageWithURL(cell->logoImage(), QUrl(offer.iconURL), kit::DomobManager::closeButtonImage());
    cell->content()->setText(offer.content);
    return cell;
}

void ChuKong_ViewController::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_marrItem.size())
        return;
    kit::CocounionSDK::requestOfferDetail(
        m_marrItem.at(indexPath.row),
        kit::guard(this, [this](const kit::CocounionOfferDetail &detail, const QString &error) {
            detailDidLoad(detail, error);
        }));
}

void ChuKong_ViewController::detailDidLoad(const kit::CocounionOfferDetail &detail, const QString &errorDescription)
{
    // An error only logs; no alert is shown.
    if (!errorDescription.isEmpty()) {
        logFailure("requestOfferDetail", errorDescription);
        return;
    }
    if (detail.tasks.isEmpty()) {
        (new kit::AlertView(u"数据错误"_s, u"任务缺失"_s, u"确定"_s))->show();
        return;
    }
    // The task is kept in a member because the alert's handler reads m_taskItem later, when a
    // button is tapped.
    m_taskItem = detail.tasks.first();
    auto *alert = new kit::AlertView(m_taskItem.name, m_taskItem.content, u"暂不领取任务"_s, {u"领取任务"_s});
    alert->setClickedHandler(this, [this, alert](int index) {
        // Every button other than the cancel button ("暂不领取任务") opens the task.
        if (index != alert->cancelButtonIndex())
            kit::CocounionSDK::clickAndOpen(m_taskItem);
    });
    alert->show();
}

void ChuKong_ViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true);
}
