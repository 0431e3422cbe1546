/*
 * Implements a vertically scrolling grid over a shared ListEngine. computeGeometry asks the data
 * source and delegate for counts and sizes, then runs the flow layout once; the result holds every
 * item, line and header frame. layoutContent finds the items in the engine's live rect through
 * itemsIn and lets the engine create, reuse and recycle their cells through the hooks from
 * engineHooks. layHeaders keeps header views for the sections whose header frame lies in that
 * rect. Touches and taps are hit-tested against the stored frames and passed to the engine as
 * index paths for highlight and selection.
 */
#include "kit/lists/CollectionView.h"

#include "kit/lists/ListsLog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kit {

CollectionView::CollectionView(QWidget *parent) : ScrollView(parent)
{
    init();
}

CollectionView::CollectionView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    init();
    setFrame(frame);
}

CollectionView::~CollectionView()
{
    m_dataSource = nullptr;
    m_collectionDelegate = nullptr;
}

void CollectionView::init()
{
    setObjectName(u"kit.CollectionView"_s);
}

// Callbacks through which the engine reaches this view: frames from the stored geometry, cells
// from the data source, and delegate notifications. reload and hasDataSource let the engine start
// loading by itself.
ListEngine::Hooks CollectionView::engineHooks()
{
    ListEngine::Hooks hooks;
    hooks.frame = [this](const IndexPath &path) { return layoutFrameForItem(path); };
    hooks.cell = [this](const IndexPath &path) -> ReusableView * {
        if (!m_dataSource)
            return nullptr;
        CollectionViewCell *cell = m_dataSource->cellForItemAtIndexPath(this, path);
        // A missing cell is only logged; the engine receives nullptr.
        if (!cell)
            qCWarning(lcLists) << "collection data source gave no cell for" << path;
        return cell;
    };
    hooks.willDisplay = [this](ReusableView *cell, const IndexPath &path) {
        if (m_collectionDelegate)
            m_collectionDelegate->willDisplayCell(this, static_cast<CollectionViewCell *>(cell), path);
    };
    hooks.didDeselect = [this](const IndexPath &path) {
        if (m_collectionDelegate)
            m_collectionDelegate->didDeselectItemAtIndexPath(this, path);
    };
    hooks.didSelect = [this](const IndexPath &path) {
        // The delegate may destroy this view in its callback, so didSelectItem is emitted only if
        // the view survived.
        QPointer<CollectionView> self(this);
        if (m_collectionDelegate)
            m_collectionDelegate->didSelectItemAtIndexPath(this, path);
        if (self)
            Q_EMIT didSelectItem(path);
    };
    hooks.reload = [this] { reloadData(); };
    hooks.hasDataSource = [this] { return m_dataSource != nullptr; };
    return hooks;
}

QString CollectionView::elementKindSectionHeader()
{
    return u"CollectionElementKindSectionHeader"_s;
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_collectionDelegate = delegate;
    // The same object also becomes the scroll view's delegate, so scroll callbacks reach it too.
    ScrollView::setDelegate(delegate);
}

void CollectionView::registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    // Cells and supplementary views share the engine's factory table, keyed by kind and
    // identifier.
    m_engine.registerFactory(ListEngine::cellKind(), identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &identifier,
                                               std::function<CollectionReusableView *()> factory)
{
    m_engine.registerFactory(kind, identifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &identifier, const IndexPath &)
{
    auto *cell = static_cast<CollectionViewCell *>(m_engine.dequeue(ListEngine::cellKind(), identifier));
    if (!cell)
        qCWarning(lcLists) << "no cell registered for reuse identifier" << identifier;
    return cell;
}

CollectionReusableView *CollectionView::dequeueReusableSupplementaryViewOfKind(const QString &kind, const QString &identifier,
                                                                               const IndexPath &)
{
    auto *view = static_cast<CollectionReusableView *>(m_engine.dequeue(kind, identifier));
    if (!view)
        qCWarning(lcLists) << "no supplementary view registered for" << kind << identifier;
    return view;
}

void CollectionView::invalidateLayout()
{
    // A call made during a layout pass is ignored rather than recycling the cells that pass is
    // placing.
    if (m_engine.isInLayout())
        return;
    // Every cell and header goes back to its pool before the geometry is recomputed, so the
    // following layoutContent asks for all of them again.
    m_engine.recycleCells();
    for (CollectionReusableView *header : std::as_const(m_visibleHeaders))
        m_engine.recycle(header);
    m_visibleHeaders.clear();
    computeGeometry();
    layoutContent();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_engine.dataSourceChanged();
}

void CollectionView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    m_engine.shown();
}

void CollectionView::reloadData()
{
    if (!m_engine.beginReload())
        return;
    // invalidateLayout calls into the data source, which may destroy this view.
    QPointer<CollectionView> self(this);
    invalidateLayout();
    if (!self)
        return;
    // Pulls the offset back inside shrunken content only while no gesture owns the scroll, and
    // only upward. For example, an offset y of 900 whose clamp is 400 moves to 400.
    if (!isDragging() && !isDecelerating()) {
        const QPointF clamped = clampedOffset(contentOffset());
        if (clamped.y() < contentOffset().y())
            setContentOffset(clamped);
    }
}

void CollectionView::computeGeometry()
{
    std::vector<CollectionViewFlowLayout::SectionInput> inputs;
    // A negative section count is treated as 0; item counts below are clamped the same way.
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInCollectionView(this)) : 0;
    CollectionViewDelegate *d = m_collectionDelegate;
    for (int s = 0; s < sections; ++s) {
        CollectionViewFlowLayout::SectionInput input;
        input.itemCount = std::max(0, m_dataSource->numberOfItemsInSection(this, s));
        // Each per-section value is the delegate's answer when it gives one, and otherwise the
        // layout's own property.
        input.headerSize = (d ? d->referenceSizeForHeaderInSection(this, s) : std::nullopt).value_or(m_layout.headerReferenceSize);
        input.inset = (d ? d->insetForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.sectionInset);
        input.lineSpacing = (d ? d->minimumLineSpacingForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.minimumLineSpacing);
        input.interitemSpacing =
            (d ? d->minimumInteritemSpacingForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.minimumInteritemSpacing);
        const QSizeF fallback = m_layout.itemSize;
        // The layout asks for item sizes one item at a time. The lambda reads the delegate at call
        // time, while the fallback item size is copied now.
        input.itemSize = [this, s, fallback](int item) {
            if (!m_collectionDelegate)
                return fallback;
            return m_collectionDelegate->sizeForItemAtIndexPath(this, IndexPath(s, item)).value_or(fallback);
        };
        inputs.push_back(std::move(input));
    }
    // Remembered so that layoutContent can notice a width change and redo the geometry.
    m_layoutWidth = width();
    m_geometry = CollectionViewFlowLayout::layout(inputs, m_layoutWidth);
    // Content is exactly as wide as the view, so the grid only scrolls vertically.
    setContentSize(QSizeF(m_layoutWidth, m_geometry.contentHeight));
}

int CollectionView::numberOfItemsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // Counts come from the stored geometry rather than the data source, so they match what is laid
    // out until the next reload.
    return int(m_geometry.sections[size_t(section)].items.size());
}

bool CollectionView::isValidIndexPath(const IndexPath &indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < numberOfSections() && indexPath.row >= 0
           && indexPath.row < numberOfItemsInSection(indexPath.section);
}

QRectF CollectionView::layoutFrameForItem(const IndexPath &indexPath) const
{
    if (!isValidIndexPath(indexPath))
        return QRectF();
    // Frames are in content coordinates; an invalid path gives an empty rect.
    return m_geometry.sections[size_t(indexPath.section)].items[size_t(indexPath.row)];
}

QRectF CollectionView::layoutFrameForHeader(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return QRectF();
    return m_geometry.sections[size_t(section)].header;
}

QList<IndexPath> CollectionView::itemsIn(const QRectF &rect) const
{
    QList<IndexPath> found;
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto &section = m_geometry.sections[size_t(s)];
        // Sections are stacked top to bottom: sections wholly above the rect are skipped, and the
        // loop stops at the first one starting below it.
        if (section.bottom <= rect.top())
            continue;
        if (section.top >= rect.bottom())
            break;
        // Binary search for the first line whose bottom lies below rect.top(). With line bottoms
        // 100, 200 and 300 and a top of 150, the search starts at the second line.
        auto line = std::lower_bound(section.lines.begin(), section.lines.end(), rect.top(),
                                     [](const CollectionViewFlowLayout::Line &l, double top) { return l.bottom <= top; });
        for (; line != section.lines.end() && line->top < rect.bottom(); ++line) {
            for (int i = line->firstItem; i < line->firstItem + line->itemCount; ++i) {
                const QRectF &frame = section.items[size_t(i)];
                // Items with an empty frame are never reported, so they get no cell.
                if (!frame.isEmpty() && frame.intersects(rect))
                    found << IndexPath(s, i);
            }
        }
    }
    return found;
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF &point) const
{
    // A 1×1 rect around the point narrows the search to nearby items through the line search;
    // exact containment then picks the first match.
    const auto candidates = itemsIn(QRectF(point - QPointF(0.5, 0.5), QSizeF(1, 1)));
    for (const IndexPath &path : candidates)
        if (layoutFrameForItem(path).contains(point))
            return path;
    return IndexPath();
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    return static_cast<CollectionViewCell *>(m_engine.cellOnScreen(indexPath));
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    return m_engine.indexPathOf(cell);
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return m_engine.indexPathsOnScreen();
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> cells;
    for (const IndexPath &path : indexPathsForVisibleItems())
        cells << static_cast<CollectionViewCell *>(m_engine.cell(path));
    return cells;
}

CollectionReusableView *CollectionView::supplementaryViewForElementKind(const QString &kind, const IndexPath &indexPath) const
{
    // Only section headers are kept, so any other kind gives nullptr. A section without a header
    // view at the moment also gives nullptr.
    if (kind != elementKindSectionHeader())
        return nullptr;
    return m_visibleHeaders.value(indexPath.section);
}

void CollectionView::layoutContent()
{
    if (m_engine.isInLayout())
        return;
    // A new width invalidates every frame. invalidateLayout recomputes them and calls
    // layoutContent again, with matching widths this time.
    if (m_layoutWidth != width()) {
        invalidateLayout();
        return;
    }
    m_engine.beginLayout();
    QPointer<CollectionView> self(this);
    const QRectF live = m_engine.liveRect();
    if (!m_engine.layCells(itemsIn(live)))
        return;
    layHeaders(live);
    // layHeaders calls the data source, so the layout pass is ended only if the view still exists.
    if (self)
        m_engine.endLayout();
}

void CollectionView::layHeaders(const QRectF &live)
{
    QPointer<CollectionView> self(this);
    for (int s = 0; s < numberOfSections(); ++s) {
        const QRectF frame = m_geometry.sections[size_t(s)].header;
        // A header with an empty frame is never requested, matching the data source's promise to
        // ask only for headers with height.
        const bool wanted = !frame.isEmpty() && frame.intersects(live);
        CollectionReusableView *current = m_visibleHeaders.value(s);
        if (!wanted) {
            // A header that has left the live rect goes back to its pool.
            if (current) {
                m_engine.recycle(current);
                m_visibleHeaders.remove(s);
            }
            continue;
        }
        // A header already shown keeps its view; it isn't requested again while it stays in range.
        if (current || !m_dataSource)
            continue;
        CollectionReusableView *header =
            m_dataSource->viewForSupplementaryElementOfKind(this, elementKindSectionHeader(), IndexPath(s, 0));
        // The data source call may have destroyed the view.
        if (!self)
            return;
        if (!header)
            continue;
        // Registering the view under the header kind lets it be recycled into that pool later.
        m_engine.adopt(header, elementKindSectionHeader());
        header->setFrame(frame);
        header->show();
        m_visibleHeaders.insert(s, header);
    }
}

void CollectionView::setAllowsSelection(bool allows)
{
    m_engine.setAllowsSelection(allows);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    // Selection is single, so the list holds at most one path.
    if (!m_engine.selected().isValid())
        return {};
    return {m_engine.selected()};
}

void CollectionView::selectItemAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (isValidIndexPath(indexPath))
        m_engine.select(indexPath, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &indexPath, bool animated)
{
    // Unlike select, any path is passed through to the engine without a validity check.
    m_engine.deselect(indexPath, animated);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (isValidIndexPath(indexPath))
        scrollRectToVisible(layoutFrameForItem(indexPath), animated);
}

void CollectionView::touchBegan(const QPointF &point)
{
    // The point is in content coordinates; over empty space it passes an invalid IndexPath.
    m_engine.highlight(indexPathForItemAtPoint(point));
}

void CollectionView::touchCancelled()
{
    m_engine.clearHighlight();
}

void CollectionView::tapped(const QPointF &point, bool unclaimed)
{
    m_engine.clearHighlight();
    // The highlight is cleared on every tap, but only a tap that no subview claimed reaches the
    // engine's tap handling.
    if (unclaimed)
        m_engine.tap(indexPathForItemAtPoint(point));
}

} // namespace kit
