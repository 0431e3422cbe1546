/*
 * Builds the hub's mall page lazily and wires a MallGrid and a MallExchange to the hub through
 * hook lambdas, so neither of them calls the hub directly. A page request flows out through the
 * grid; its reply comes back through didFinishPage, which puts the grid on top, tells the hub the
 * page is done and then lays out any exchange time buckets over it. The exchange hooks read the
 * hub's balance and HUD on each call and, after an exchange, re-ask the balance and a page of
 * items. Every public accessor calls view() first, so the subviews, grid and exchange exist before
 * any of them is used.
 */
#include "points/HubMallPage.h"

#include "kit/core/Clock.h"
#include "kit/core/Value.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "points/JFQ_FourViewController.h"

using namespace Qt::StringLiterals;

HubMallPage::HubMallPage(JFQ_FourViewController *hub) : QObject(hub), m_hub(hub) {}

HubMallPage::~HubMallPage() = default;

kit::View *HubMallPage::view()
{
    if (!m_view)
        build();
    return m_view;
}

void HubMallPage::build()
{
    // The whole page is built here, once, the first time view() finds m_view null; the three
    // layers share the page's bounds and resize with it.
    m_view = new kit::View(QRectF(0, 0, 320, 464));
    m_view->setBackgroundColor(Qt::white);
    const QRectF bounds = m_view->bounds();

    m_noExchangeTitle = new kit::View(bounds, m_view);
    m_noExchangeTitle->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(m_noExchangeTitle, kit::FlexibleWidth | kit::FlexibleHeight);
    auto *closed = new kit::Label(QRectF(35, 70, 250, 24), m_noExchangeTitle);
    closed->setFont(kit::boldSystemFont(16));
    closed->setTextColor(QColor(0x55, 0x55, 0x55));
    closed->setTextAlignment(Qt::AlignHCenter);
    closed->setText(u"现在不是兑换时间，请在以下时段再来"_s);
    closed->setAdjustsFontSizeToFitWidth(true);

    m_collectionView = new kit::CollectionView(bounds, m_view);
    m_collectionView->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
    kit::setAutoresizingMask(m_collectionView, kit::FlexibleWidth | kit::FlexibleHeight);

    m_emptyRefreshButton = new kit::Button(bounds, m_view);
    m_emptyRefreshButton->setTitle(u"暂无商品，点击刷新"_s);
    m_emptyRefreshButton->setTitleFont(kit::systemFont(15));
    m_emptyRefreshButton->setTitleColor(QColor(0x99, 0x99, 0x99));
    kit::setAutoresizingMask(m_emptyRefreshButton, kit::FlexibleWidth | kit::FlexibleHeight);
    m_emptyRefreshButton->addTarget(this, &HubMallPage::actionForEmptyRefreshButton);
    m_emptyRefreshButton->hide();

    MallGrid::Hooks gridHooks;
    // Clearing the hub's page-done flag before each request lets a pull-to-refresh wait for this
    // page as well as for the balance.
    gridHooks.willRequestPage = [this] {
        if (!m_hub)
            return;
        m_hub->setRequestItemsForPageIndexDone(false);
        m_hub->HUD()->show(true);
    };
    // The grid goes to the front before the buckets are applied, so a reply whose buckets do not
    // cover now leaves the grid visible, and one that does cover now may still be hidden again by
    // noExchangeTitle.
    gridHooks.didFinishPage = [this](int, const QVariant *reply) {
        bringGridToFront();
        if (m_hub)
            m_hub->itemsPageRequestDidFinish();
        if (reply && kit::isMap(*reply))
            applyTimeBuckets(*reply);
    };
    gridHooks.exchange = [this](kit::Button *sender) { actionForExchangeButton(sender); };
    m_grid = new MallGrid(m_hub, m_collectionView, m_emptyRefreshButton, std::move(gridHooks));

    MallExchange::Hooks exchangeHooks;
    // With the hub gone the balance reads as 0 and the HUD as null.
    exchangeHooks.points = [this] { return m_hub ? m_hub->points() : 0; };
    exchangeHooks.hud = [this] { return m_hub ? m_hub->HUD() : nullptr; };
    exchangeHooks.refresh = [this] {
        if (!m_hub)
            return;
        m_hub->requestUserPoints();
        // The page to re-ask is derived from how many items the grid holds now, so the refresh
        // follows the list's current length.
        requestItemsForPageIndex(MallRules::refreshPageIndex(int(m_grid->itemsArray().size())));
    };
    exchangeHooks.reloadGrid = [this] { m_collectionView->reloadData(); };
    m_exchange = new MallExchange(MallRules::Copy::Hub, m_hub, std::move(exchangeHooks));
}

kit::CollectionView *HubMallPage::secondCollectionView()
{
    view();
    return m_collectionView;
}

kit::View *HubMallPage::noExchangeTitle()
{
    view();
    return m_noExchangeTitle;
}

kit::Button *HubMallPage::emptyRefreshButton()
{
    view();
    return m_emptyRefreshButton;
}

MallExchange *HubMallPage::exchange()
{
    view();
    return m_exchange;
}

QVariantList HubMallPage::itemsArray() const
{
    // Before the page is built there is no grid, and the list is empty.
    return m_grid ? m_grid->itemsArray() : QVariantList();
}

QList<kit::Label *> HubMallPage::timeBucketLabels() const
{
    QList<kit::Label *> out;
    // Labels already destroyed elsewhere are left out, so the list holds only live ones.
    for (const QPointer<kit::Label> &label : m_bucketLabels)
        if (label)
            out.append(label);
    return out;
}

bool HubMallPage::isLoading() const
{
    return (m_grid && m_grid->isLoading()) || (m_exchange && m_exchange->isExchanging());
}

void HubMallPage::requestItemsForPageIndex(int pageIndex)
{
    view();
    m_grid->requestItemsForPageIndex(pageIndex);
}

void HubMallPage::bringGridToFront()
{
    // Only the grid and its button move; noExchangeTitle stays beneath them.
    m_view->bringSubviewToFront(m_collectionView);
    // The empty-list button belongs over the grid it stands for.
    m_view->bringSubviewToFront(m_emptyRefreshButton);
}

void HubMallPage::applyTimeBuckets(const QVariant &reply)
{
    // The previous reply's labels are deleted before new ones are made, so labels never pile up
    // across replies.
    for (const QPointer<kit::Label> &label : std::as_const(m_bucketLabels))
        delete label.data();
    m_bucketLabels.clear();
    const QVariantList buckets = kit::listValue(kit::valueAt(reply, u"timeBucket"_s));
    // A reply without buckets leaves whatever layer is already on top.
    if (buckets.isEmpty())
        return;
    m_view->bringSubviewToFront(m_noExchangeTitle);
    const QDateTime now = kit::Clock::instance().now();
    bool open = false;
    for (int i = 0; i < buckets.size(); ++i) {
        // Labels stack 30 points apart below the heading: the first bucket at y 110, the second at
        // 140, the third at 170.
        auto *label = new kit::Label(QRectF(35, 110 + 30 * i, 250, 21), m_noExchangeTitle);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextColor(kit::colorFromHex(u"#ddab23"_s));
        label->setText(timeBucketText(buckets.at(i)));
        label->show();
        m_bucketLabels.append(label);
        // One open bucket is enough to show the grid again; the labels are still made for all of
        // them.
        open = open || isInTimeBucket(buckets.at(i), now);
    }
    if (open)
        bringGridToFront();
}

QString HubMallPage::timeBucketText(const QVariant &bucket)
{
    const auto clock = [&bucket](const QString &key) {
        // Each time is read as Unix seconds and shown as local hours and minutes; a bucket named X
        // running from 9 to 12 o'clock local reads "X:09:00-12:00".
        return QDateTime::fromSecsSinceEpoch(kit::intValue(kit::valueAt(bucket, key))).toLocalTime().toString(u"HH:mm"_s);
    };
    return u"%1:%2-%3"_s.arg(kit::stringValue(kit::valueAt(bucket, u"name"_s)), clock(u"start"_s), clock(u"end"_s));
}

bool HubMallPage::isInTimeBucket(const QVariant &bucket, const QDateTime &now)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(kit::intValue(kit::valueAt(bucket, u"start"_s)));
    const QDateTime end = QDateTime::fromSecsSinceEpoch(kit::intValue(kit::valueAt(bucket, u"end"_s)));
    // Both ends are excluded: at exactly start or end the bucket counts as closed.
    return start < now && now < end;
}

void HubMallPage::actionForExchangeButton(kit::Button *sender)
{
    // A button the grid cannot match to an item does nothing.
    if (const std::optional<QVariantMap> item = m_grid->itemForExchangeButton(sender))
        m_exchange->exchangeItem(*item);
}

void HubMallPage::actionForButtonOfDialog(kit::Button *sender)
{
    m_exchange->actionForButtonOfDialog(sender);
}

void HubMallPage::actionForConfirmButton(kit::Button *sender)
{
    m_exchange->actionForConfirmButton(sender);
}

void HubMallPage::actionForEmptyRefreshButton(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_hub)
        m_hub->requestUserPoints();
    // The empty-list button always restarts from the first page.
    requestItemsForPageIndex(0);
}
