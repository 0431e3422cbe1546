#include "kit/lists/CollectionView.h"

#include "kit/lists/ListsLog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
QString cellPoolKey(const QString &identifier)
{
    return u"cell\n"_s + identifier;
}

QString supplementaryPoolKey(const QString &kind, const QString &identifier)
{
    return kind + u'\n' + identifier;
}
} // namespace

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

QString CollectionView::elementKindSectionHeader()
{
    return u"CollectionElementKindSectionHeader"_s;
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_collectionDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void CollectionView::registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory)
{
    m_cellFactories.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &identifier,
                                               std::function<CollectionReusableView *()> factory)
{
    m_supplementaryFactories.insert(supplementaryPoolKey(kind, identifier), std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &identifier, const IndexPath &)
{
    const QString key = cellPoolKey(identifier);
    auto pool = m_pools.find(key);
    if (pool != m_pools.end() && !pool->isEmpty()) {
        auto *cell = static_cast<CollectionViewCell *>(pool->takeLast());
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_cellFactories.value(identifier);
    if (!factory) {
        qCWarning(lcLists) << "no cell registered for reuse identifier" << identifier;
        return nullptr;
    }
    CollectionViewCell *cell = factory();
    if (cell)
        cell->m_reuseIdentifier = identifier;
    return cell;
}

CollectionReusableView *CollectionView::dequeueReusableSupplementaryViewOfKind(const QString &kind, const QString &identifier,
                                                                               const IndexPath &)
{
    const QString key = supplementaryPoolKey(kind, identifier);
    auto pool = m_pools.find(key);
    if (pool != m_pools.end() && !pool->isEmpty()) {
        CollectionReusableView *view = pool->takeLast();
        view->prepareForReuse();
        return view;
    }
    const auto factory = m_supplementaryFactories.value(key);
    if (!factory) {
        qCWarning(lcLists) << "no supplementary view registered for" << kind << identifier;
        return nullptr;
    }
    CollectionReusableView *view = factory();
    if (view) {
        view->m_reuseIdentifier = identifier;
        view->setProperty("kitPoolKey", key);
    }
    return view;
}

void CollectionView::invalidateLayout()
{
    if (m_inLayout)
        return;
    for (CollectionViewCell *cell : std::as_const(m_visibleCells))
        enqueue(cell, cellPoolKey(cell->reuseIdentifier()));
    m_visibleCells.clear();
    for (CollectionReusableView *header : std::as_const(m_visibleHeaders))
        enqueue(header, header->property("kitPoolKey").toString());
    m_visibleHeaders.clear();
    computeGeometry();
    layoutContent();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // As on the phone, a view nobody reloads loads its data at its first layout.
    if (!m_loaded)
        mainAsync(this, [this] {
            if (!m_loaded && m_dataSource && isVisible())
                reloadData();
        });
}

void CollectionView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    if (!m_loaded && m_dataSource)
        reloadData();
}

void CollectionView::reloadData()
{
    if (m_inLayout) {
        m_reloadDeferred = true;
        return;
    }
    m_loaded = true;
    clearHighlight();
    if (CollectionViewCell *cell = m_visibleCells.value(m_selected))
        cell->setSelected(false);
    m_selected = IndexPath();
    QPointer<CollectionView> self(this);
    invalidateLayout();
    if (!self)
        return;
    if (!isDragging() && !isDecelerating()) {
        const QPointF clamped = clampedOffset(contentOffset());
        if (clamped.y() < contentOffset().y())
            setContentOffset(clamped);
    }
}

void CollectionView::computeGeometry()
{
    std::vector<CollectionViewFlowLayout::SectionInput> inputs;
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInCollectionView(this)) : 0;
    CollectionViewDelegate *d = m_collectionDelegate;
    for (int s = 0; s < sections; ++s) {
        CollectionViewFlowLayout::SectionInput input;
        input.itemCount = std::max(0, m_dataSource->numberOfItemsInSection(this, s));
        input.headerSize = (d ? d->referenceSizeForHeaderInSection(this, s) : std::nullopt).value_or(m_layout.headerReferenceSize);
        input.inset = (d ? d->insetForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.sectionInset);
        input.lineSpacing = (d ? d->minimumLineSpacingForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.minimumLineSpacing);
        input.interitemSpacing =
            (d ? d->minimumInteritemSpacingForSectionAtIndex(this, s) : std::nullopt).value_or(m_layout.minimumInteritemSpacing);
        const QSizeF fallback = m_layout.itemSize;
        input.itemSize = [this, s, fallback](int item) {
            if (!m_collectionDelegate)
                return fallback;
            return m_collectionDelegate->sizeForItemAtIndexPath(this, IndexPath(s, item)).value_or(fallback);
        };
        inputs.push_back(std::move(input));
    }
    m_layoutWidth = width();
    m_geometry = CollectionViewFlowLayout::layout(inputs, m_layoutWidth);
    setContentSize(QSizeF(m_layoutWidth, m_geometry.contentHeight));
}

int CollectionView::numberOfItemsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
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
        if (section.bottom <= rect.top())
            continue;
        if (section.top >= rect.bottom())
            break;
        auto line = std::lower_bound(section.lines.begin(), section.lines.end(), rect.top(),
                                     [](const CollectionViewFlowLayout::Line &l, double top) { return l.bottom <= top; });
        for (; line != section.lines.end() && line->top < rect.bottom(); ++line) {
            for (int i = line->firstItem; i < line->firstItem + line->itemCount; ++i) {
                const QRectF &frame = section.items[size_t(i)];
                if (!frame.isEmpty() && frame.intersects(rect))
                    found << IndexPath(s, i);
            }
        }
    }
    return found;
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF &point) const
{
    const auto candidates = itemsIn(QRectF(point - QPointF(0.5, 0.5), QSizeF(1, 1)));
    for (const IndexPath &path : candidates)
        if (layoutFrameForItem(path).contains(point))
            return path;
    return IndexPath();
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    CollectionViewCell *cell = m_visibleCells.value(indexPath);
    if (!cell || !layoutFrameForItem(indexPath).intersects(visibleContentRect()))
        return nullptr;
    return cell;
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> paths;
    const QRectF visible = visibleContentRect();
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        if (layoutFrameForItem(it.key()).intersects(visible))
            paths << it.key();
    std::sort(paths.begin(), paths.end());
    return paths;
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> cells;
    for (const IndexPath &path : indexPathsForVisibleItems())
        cells << m_visibleCells.value(path);
    return cells;
}

CollectionReusableView *CollectionView::supplementaryViewForElementKind(const QString &kind, const IndexPath &indexPath) const
{
    if (kind != elementKindSectionHeader())
        return nullptr;
    return m_visibleHeaders.value(indexPath.section);
}

void CollectionView::enqueue(CollectionReusableView *view, const QString &poolKey)
{
    if (!view)
        return;
    if (m_highlighted == view)
        clearHighlight();
    view->hide();
    if (view->reuseIdentifier().isEmpty() || poolKey.isEmpty()) {
        view->deleteLater();
        return;
    }
    QList<CollectionReusableView *> &pool = m_pools[poolKey];
    if (!pool.contains(view))
        pool.append(view);
}

void CollectionView::layoutContent()
{
    if (m_inLayout)
        return;
    if (m_layoutWidth != width()) {
        invalidateLayout();
        return;
    }
    m_inLayout = true;
    QPointer<CollectionView> self(this);
    const double margin = height() * kLiveMargin;
    const QRectF live = visibleContentRect().adjusted(0, -margin, 0, margin);
    const QList<IndexPath> wanted = itemsIn(live);

    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (!wanted.contains(it.key())) {
            enqueue(it.value(), cellPoolKey(it.value()->reuseIdentifier()));
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &path : wanted) {
        if (m_visibleCells.contains(path) || !m_dataSource)
            continue;
        CollectionViewCell *cell = m_dataSource->cellForItemAtIndexPath(this, path);
        if (!self)
            return;
        if (!cell) {
            qCWarning(lcLists) << "collection data source gave no cell for" << path;
            continue;
        }
        for (auto &pool : m_pools)
            pool.removeAll(cell);
        if (cell->parentWidget() != contentView())
            cell->setParent(contentView());
        cell->setFrame(layoutFrameForItem(path));
        cell->setSelected(path == m_selected);
        cell->show();
        cell->lower();
        m_visibleCells.insert(path, cell);
        if (m_collectionDelegate)
            m_collectionDelegate->willDisplayCell(this, cell, path);
        if (!self)
            return;
    }

    for (int s = 0; s < numberOfSections(); ++s) {
        const QRectF frame = m_geometry.sections[size_t(s)].header;
        const bool wantedHeader = !frame.isEmpty() && frame.intersects(live);
        CollectionReusableView *current = m_visibleHeaders.value(s);
        if (!wantedHeader) {
            if (current) {
                enqueue(current, current->property("kitPoolKey").toString());
                m_visibleHeaders.remove(s);
            }
            continue;
        }
        if (current || !m_dataSource)
            continue;
        CollectionReusableView *header =
            m_dataSource->viewForSupplementaryElementOfKind(this, elementKindSectionHeader(), IndexPath(s, 0));
        if (!self)
            return;
        if (!header)
            continue;
        for (auto &pool : m_pools)
            pool.removeAll(header);
        if (header->parentWidget() != contentView())
            header->setParent(contentView());
        header->setFrame(frame);
        header->show();
        m_visibleHeaders.insert(s, header);
    }
    m_inLayout = false;
    reloadIfDeferred();
}

void CollectionView::reloadIfDeferred()
{
    if (!m_reloadDeferred)
        return;
    m_reloadDeferred = false;
    reloadData();
}

void CollectionView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    if (!allows && m_selected.isValid())
        deselectItemAtIndexPath(m_selected, false);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    if (!m_selected.isValid())
        return {};
    return {m_selected};
}

void CollectionView::selectItemAtIndexPath(const IndexPath &indexPath, bool)
{
    if (!isValidIndexPath(indexPath))
        return;
    if (CollectionViewCell *old = m_visibleCells.value(m_selected))
        old->setSelected(false);
    m_selected = indexPath;
    if (CollectionViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &indexPath, bool)
{
    if (!indexPath.isValid() || indexPath != m_selected)
        return;
    m_selected = IndexPath();
    if (CollectionViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (isValidIndexPath(indexPath))
        scrollRectToVisible(layoutFrameForItem(indexPath), animated);
}

void CollectionView::clearHighlight()
{
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = nullptr;
}

void CollectionView::touchBegan(const QPointF &point)
{
    clearHighlight();
    if (!m_allowsSelection)
        return;
    if (CollectionViewCell *cell = m_visibleCells.value(indexPathForItemAtPoint(point))) {
        cell->setHighlighted(true);
        m_highlighted = cell;
    }
}

void CollectionView::touchCancelled()
{
    clearHighlight();
}

void CollectionView::tapped(const QPointF &point, bool unclaimed)
{
    clearHighlight();
    if (!unclaimed || !m_allowsSelection)
        return;
    const IndexPath path = indexPathForItemAtPoint(point);
    if (!path.isValid())
        return;
    QPointer<CollectionView> self(this);
    if (m_selected.isValid() && m_selected != path) {
        const IndexPath old = m_selected;
        deselectItemAtIndexPath(old, false);
        if (m_collectionDelegate)
            m_collectionDelegate->didDeselectItemAtIndexPath(this, old);
        if (!self)
            return;
    }
    m_selected = path;
    if (CollectionViewCell *cell = m_visibleCells.value(path))
        cell->setSelected(true);
    if (m_collectionDelegate)
        m_collectionDelegate->didSelectItemAtIndexPath(this, path);
    if (self)
        Q_EMIT didSelectItem(path);
}

} // namespace kit
