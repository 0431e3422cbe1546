/*
 * Shows the mall's items in a grid by asking the site for pages of items and merging each reply
 * into m_itemsArray through MallRules. It also serves as the collection view's data source and
 * delegate. A page request goes out through SiteClient into m_requests. Its reply lands in
 * pageDidLoad and its failure in pageDidFail, and both end in finish, which stops the load-more
 * spinner, reloads the grid, calls the host's didFinishPage hook, then updates the empty-list
 * button and the bounce. Cells read their rows from m_itemsArray and pass exchange taps to the
 * host's exchange hook, which maps the button back to its item through itemForExchangeButton.
 */
#include "exchange/MallGrid.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "exchange/MallCell.h"
#include "exchange/MallRules.h"
#include "kit/core/Bundle.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/overlays/Banner.h"
#include "kit/webimage/WebImage.h"
#include "net/PointsAPI.h"
#include "net/SiteClient.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The cell class and the flow layout (10-point insets and spacings) are set before this object
// becomes data source and delegate, so the grid finds them in place when it first asks for cells.
MallGrid::MallGrid(kit::ViewController *screen, kit::CollectionView *grid, kit::Button *emptyRefreshButton,
                   Hooks hooks)
    : QObject(screen), m_screen(screen), m_grid(grid), m_emptyRefreshButton(emptyRefreshButton),
      m_hooks(std::move(hooks))
{
    grid->registerClass<MallCell>(MallCell::identifier);
    kit::CollectionViewFlowLayout &layout = grid->collectionViewLayout();
    layout.itemSize = MallCell::size();
    layout.sectionInset = QMarginsF(10, 10, 10, 10);
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 10;
    grid->setDataSource(this);
    grid->setDelegate(this);
}

MallGrid::~MallGrid() = default;

bool MallGrid::isLoading() const
{
    // True while a request started by requestItemsForPageIndex is still on its way.
    return m_requests.isActive();
}

void MallGrid::requestItemsForPageIndex(int pageIndex)
{
    // A negative index is clamped to page 0, which mergePage treats as replacing the whole list.
    pageIndex = std::max(0, pageIndex);
    // The hook runs before the request is sent, so the host can show its HUD or set its flags
    // first.
    if (m_hooks.willRequestPage)
        m_hooks.willRequestPage();
    // Both callbacks capture the page index, so a reply is merged at the page it was asked for
    // even if other requests finish first.
    m_requests.add(SiteClient::send(
        this, PointsAPI::getItemsRequest(KXCommon::shortVersion(), Share::sharedShare().appID_new(), pageIndex),
        [this, pageIndex](const kit::http::Response &response) { pageDidLoad(pageIndex, response.value); },
        [this, pageIndex](const kit::http::Response &, const kit::http::Error &error) { pageDidFail(pageIndex, error); }));
}

void MallGrid::pageDidLoad(int pageIndex, const QVariant &reply)
{
    // A reply that is not a map leaves the list as it was, but it still goes through finish with
    // the reply set, so the spinner stops and the host is told.
    if (kit::isMap(reply)) {
        const QVariantList data = kit::listValue(kit::valueAt(reply, u"data"_s));
        // Example: with 45 items and a reply to page 1, the first 30 items are kept and the page's
        // items follow them, so a page asked again replaces itself.
        m_itemsArray = MallRules::mergePage(m_itemsArray, pageIndex, data);
        // isLastPage holds only for a page after 0 with fewer than 30 items, so a short first page
        // shows no banner; the banner also needs the screen to still exist.
        if (MallRules::isLastPage(pageIndex, data) && m_screen)
            kit::Banner::show(m_screen->view(), kit::Banner::Type::Success, MallRules::lastPageBannerTitle(), {}, 1.0);
    }
    finish(pageIndex, &reply);
}

void MallGrid::pageDidFail(int pageIndex, const kit::http::Error &error)
{
    // A failed first page empties the list so the empty-list button shows; a failed later page
    // keeps what is already shown.
    if (pageIndex == 0)
        m_itemsArray.clear();
    // A null reply tells the hook that the page failed; the grid is updated before the banner
    // appears.
    finish(pageIndex, nullptr);
    const QString title = KXCommon::errorBannerTitle(error.code, error.description);
    // An empty title means no banner is shown.
    if (!title.isEmpty() && m_screen)
        kit::Banner::show(m_screen->view(), kit::Banner::Type::Error, title, {}, 1.0);
}

void MallGrid::finish(int pageIndex, const QVariant *reply)
{
    // The grid is held weakly; once it is gone nothing is updated and the hook is not called.
    if (!m_grid)
        return;
    if (kit::LoadMoreControl *loadMore = m_grid->loadMoreControl())
        loadMore->stopAnimating();
    m_grid->reloadData();
    if (m_hooks.didFinishPage)
        m_hooks.didFinishPage(pageIndex, reply);
    // The button shows only while the list is empty, and vertical bounce is on only while there
    // are items.
    const bool empty = m_itemsArray.isEmpty();
    if (m_emptyRefreshButton)
        m_emptyRefreshButton->setHidden(!empty);
    m_grid->setAlwaysBounceVertical(!empty);
}

std::optional<QVariantMap> MallGrid::itemForExchangeButton(kit::Button *button) const
{
    // The button is mapped to its cell and the cell to its row at tap time; a row past the list,
    // for example after a reload that shrank it, gives nothing instead of a stale item.
    MallCell *cell = MallCell::cellOfButton(button);
    if (!cell || !m_grid)
        return std::nullopt;
    const int row = m_grid->indexPathForCell(cell).item();
    if (row < 0 || row >= m_itemsArray.size())
        return std::nullopt;
    return kit::mapValue(m_itemsArray.at(row));
}

int MallGrid::numberOfItemsInSection(kit::CollectionView *, int)
{
    return int(m_itemsArray.size());
}

kit::CollectionViewCell *MallGrid::cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                          const kit::IndexPath &indexPath)
{
    // When no cell comes back from the reuse queue, a fresh MallCell is made.
    auto *cell = collectionView->dequeueReusableCell<MallCell>(MallCell::identifier, indexPath);
    if (!cell)
        cell = new MallCell;
    // The tap is passed to the host's exchange hook only when one is set; the button itself is
    // passed on so the host can find the item through itemForExchangeButton.
    cell->exchangeButton()->addTarget(this, "actionForExchangeButton", [this](kit::Button *sender) {
        if (m_hooks.exchange)
            m_hooks.exchange(sender);
    });
    const int row = indexPath.item();
    // A row outside the list gets the cell without a picture set.
    if (row < 0 || row >= m_itemsArray.size())
        return cell;
    // The item's "pic" string is loaded into the image view, with the bundle's videoBackImage
    // given as the placeholder.
    const QUrl picture(kit::stringValue(kit::valueAt(m_itemsArray.at(row), u"pic"_s)));
    kit::setImageWithURL(cell->itemImageView(), picture, kit::Bundle::mainBundle().image(u"videoBackImage"_s));
    return cell;
}

kit::CollectionReusableView *MallGrid::viewForSupplementaryElementOfKind(kit::CollectionView *collectionView,
                                                                         const QString &kind,
                                                                         const kit::IndexPath &indexPath)
{
    // Only section headers are served, and only when the host gave a header hook.
    if (kind != kit::CollectionView::elementKindSectionHeader() || !m_hooks.header)
        return nullptr;
    return m_hooks.header(collectionView, indexPath);
}

std::optional<QSizeF> MallGrid::referenceSizeForHeaderInSection(kit::CollectionView *collectionView, int)
{
    // The header spans the grid's width at the host's headerHeight, which stays 0 unless the host
    // sets it.
    return QSizeF(collectionView->frame().width(), m_hooks.headerHeight);
}
