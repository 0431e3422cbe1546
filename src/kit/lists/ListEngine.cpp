/*
 * Implements view reuse, cell placement and selection for a list that calls it around its layouts
 * and reloads. Views are pooled under a key built from kind and identifier. layCells pools cells
 * whose paths left the wanted set and dequeues or asks for new ones; pooled views are hidden only
 * when the layout ends. A reload asked for during a layout is only flagged, and endLayout runs it.
 */
#include "kit/lists/ListEngine.h"

#include "kit/core/Clock.h"
#include "kit/lists/ListsLog.h"
#include "kit/lists/ScrollView.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
// One string key for a kind and identifier pair, shared by the factory table and the pools.
QString poolKey(const QString &kind, const QString &identifier)
{
    return kind + u'\n' + identifier;
}
} // namespace

ListEngine::ListEngine(ScrollView *list, Hooks hooks) : m_list(list), m_hooks(std::move(hooks)) {}

QString ListEngine::cellKind()
{
    return u"cell"_s;
}

void ListEngine::registerFactory(const QString &kind, const QString &identifier,
                                 std::function<ReusableView *()> factory)
{
    m_factories.insert(poolKey(kind, identifier), std::move(factory));
}

ReusableView *ListEngine::dequeue(const QString &kind, const QString &identifier)
{
    const QString key = poolKey(kind, identifier);
    auto pool = m_pools.find(key);
    if (pool != m_pools.end() && !pool->isEmpty()) {
        // Pools hand out their last recycled view first. Removing it from m_toHide keeps the end
        // of the layout from hiding a view that is in use again.
        ReusableView *view = pool->takeLast();
        m_toHide.removeAll(view);
        view->prepareForReuse();
        return view;
    }
    // Only a pooled view gets prepareForReuse. A fresh one is given its identifier, unless it set
    // its own, and its kind, so recycle can find its pool later.
    const auto factory = m_factories.value(key);
    if (!factory)
        return nullptr;
    ReusableView *view = factory();
    if (!view)
        return nullptr;
    if (view->m_reuseIdentifier.isEmpty())
        view->m_reuseIdentifier = identifier;
    view->m_kind = kind;
    return view;
}

void ListEngine::recycle(ReusableView *view)
{
    if (!view)
        return;
    // Ending the highlight here keeps m_highlighted from pointing at a pooled view.
    if (m_highlighted == view)
        clearHighlight();
    if (view->m_reuseIdentifier.isEmpty()) {
        view->hide();
        view->deleteLater();
        return;
    }
    // Inside a layout the view is likely taken again at once for a path coming into sight;
    // what is still pooled when the layout ends is hidden then.
    if (m_deferHiding)
        m_toHide.append(view);
    else
        view->hide();
    const QString kind = view->m_kind.isEmpty() ? cellKind() : view->m_kind;
    QList<ReusableView *> &pool = m_pools[poolKey(kind, view->m_reuseIdentifier)];
    if (!pool.contains(view))
        pool.append(view);
}

void ListEngine::adopt(ReusableView *view, const QString &kind)
{
    // A view handed over by the data source may still sit in a pool. It is taken out of every pool
    // so it cannot be dequeued while it is on screen.
    for (auto &pool : m_pools)
        pool.removeAll(view);
    view->m_kind = kind;
    if (view->parentWidget() != m_list->contentView())
        view->setParent(m_list->contentView());
}

void ListEngine::dataSourceChanged()
{
    // As on the phone, a list nobody reloads loads its data at its first layout.
    if (!m_loaded)
        mainAsync(m_list, [this] {
            // The conditions are checked again when the posted call runs, since a reload, hiding
            // the list or dropping the data source may come in between.
            if (!m_loaded && m_hooks.hasDataSource() && m_list->isVisible())
                m_hooks.reload();
        });
}

void ListEngine::shown()
{
    if (!m_loaded && m_hooks.hasDataSource())
        m_hooks.reload();
}

bool ListEngine::beginReload()
{
    if (m_inLayout) {
        m_reloadDeferred = true;
        return false;
    }
    m_loaded = true;
    clearHighlight();
    if (ReusableView *cell = m_cells.value(m_selected))
        cell->showSelected(false, false);
    m_selected = IndexPath();
    recycleCells();
    return true;
}

bool ListEngine::beginReloadFrom(const IndexPath &first)
{
    if (m_inLayout) {
        m_reloadDeferred = true;
        return false;
    }
    m_loaded = true;
    clearHighlight();
    // Example with first (2, 0): a selection at (1, 5) and its cell survive. One at (2, 0) or (3,
    // 1) ends, and every cell from (2, 0) on is pooled.
    if (m_selected.isValid() && !(m_selected < first)) {
        if (ReusableView *cell = m_cells.value(m_selected))
            cell->showSelected(false, false);
        m_selected = IndexPath();
    }
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first) {
            ++it;
            continue;
        }
        recycle(it.value());
        it = m_cells.erase(it);
    }
    return true;
}

void ListEngine::recycleCells()
{
    for (ReusableView *cell : std::as_const(m_cells))
        recycle(cell);
    m_cells.clear();
}

bool ListEngine::beginLayout()
{
    if (m_inLayout)
        return false;
    m_inLayout = true;
    return true;
}

void ListEngine::endLayout()
{
    m_inLayout = false;
    if (!m_reloadDeferred)
        return;
    // The flag is cleared and m_inLayout is already false, so the beginReload inside the reload
    // proceeds instead of deferring again.
    m_reloadDeferred = false;
    m_hooks.reload();
}

QRectF ListEngine::liveRect() const
{
    // With a list 400 high the margin is 100, so cells are kept 100 above and below the visible
    // rect.
    const double margin = m_list->height() * kLiveMargin;
    return m_list->visibleContentRect().adjusted(0, -margin, 0, margin);
}

void ListEngine::hidePooled()
{
    // The list is swapped out before hiding, so views recycled meanwhile go to a fresh list.
    // Pointers to deleted views are skipped.
    const QList<QPointer<ReusableView>> views = std::exchange(m_toHide, {});
    for (const QPointer<ReusableView> &view : views)
        if (view)
            view->hide();
}

bool ListEngine::layCells(const QList<IndexPath> &wanted)
{
    QPointer<ScrollView> alive(m_list);
    m_deferHiding = true;
    // The guard runs on every return, including the early ones after a hook deleted the list; in
    // that case it leaves the engine untouched.
    const auto hideAtEnd = qScopeGuard([this, alive] {
        if (!alive)
            return;
        m_deferHiding = false;
        hidePooled();
    });
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!wanted.contains(it.key())) {
            recycle(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &path : wanted) {
        if (ReusableView *cell = m_cells.value(path)) {
            cell->setFrame(m_hooks.frame(path));
            continue;
        }
        ReusableView *cell = m_hooks.cell(path);
        if (!alive)
            return false;
        if (!cell)
            continue;
        // The data source may return a cell already held for another path. That entry is dropped
        // so one view is never listed under two paths.
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            if (it.value() == cell) {
                qCWarning(lcLists) << "data source returned one cell for two index paths" << it.key() << path;
                m_cells.erase(it);
                break;
            }
        }
        // Taken before adopt, which reparents the view into the content.
        const bool newHere = cell->parentWidget() != m_list->contentView();
        adopt(cell, cellKind());
        cell->setFrame(m_hooks.frame(path));
        // Set on every placed cell, since a reused cell may still show the selection of the path
        // it had before.
        cell->showSelected(path == m_selected, false);
        cell->show();
        // Cells lie under whatever a screen added to the list itself (an empty-list label); a
        // cell taken from the pool is there already.
        if (newHere)
            cell->lower();
        m_cells.insert(path, cell);
        m_hooks.willDisplay(cell, path);
        if (!alive)
            return false;
    }
    return true;
}

ReusableView *ListEngine::cellOnScreen(const IndexPath &indexPath) const
{
    ReusableView *cell = m_cells.value(indexPath);
    // A cell held only in the live margin, outside the visible rect, counts as not on screen.
    if (!cell || !m_hooks.frame(indexPath).intersects(m_list->visibleContentRect()))
        return nullptr;
    return cell;
}

IndexPath ListEngine::indexPathOf(const QWidget *cell) const
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

QList<IndexPath> ListEngine::indexPathsOnScreen() const
{
    QList<IndexPath> paths;
    const QRectF visible = m_list->visibleContentRect();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (m_hooks.frame(it.key()).intersects(visible))
            paths << it.key();
    // QHash order is arbitrary; sorting gives section, then row order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void ListEngine::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    // Turning selection off ends the current selection without animation and without telling the
    // hooks.
    if (!allows && m_selected.isValid())
        deselect(m_selected, false);
}

void ListEngine::select(const IndexPath &indexPath, bool animated)
{
    if (m_selected.isValid() && m_selected != indexPath)
        deselect(m_selected, animated);
    // The path is recorded even when no cell is held for it; layCells shows it as selected when
    // that cell is made.
    m_selected = indexPath;
    if (ReusableView *cell = m_cells.value(indexPath))
        cell->showSelected(true, animated);
}

void ListEngine::deselect(const IndexPath &indexPath, bool animated)
{
    if (!indexPath.isValid() || indexPath != m_selected)
        return;
    m_selected = IndexPath();
    if (ReusableView *cell = m_cells.value(indexPath))
        cell->showSelected(false, animated);
}

void ListEngine::highlight(const IndexPath &indexPath)
{
    clearHighlight();
    if (!m_allowsSelection)
        return;
    if (ReusableView *cell = m_cells.value(indexPath)) {
        cell->showHighlighted(true);
        m_highlighted = cell;
    }
}

void ListEngine::clearHighlight()
{
    if (m_highlighted)
        m_highlighted->showHighlighted(false);
    m_highlighted = nullptr;
}

bool ListEngine::tap(const IndexPath &indexPath)
{
    clearHighlight();
    if (!m_allowsSelection || !indexPath.isValid())
        return true;
    QPointer<ScrollView> alive(m_list);
    // Tapping the selected path again keeps it selected and calls didSelect again.
    if (m_selected.isValid() && m_selected != indexPath) {
        const IndexPath old = m_selected;
        deselect(old, false);
        m_hooks.didDeselect(old);
        // didDeselect may have deleted the list, so the method stops before touching the
        // selection.
        if (!alive)
            return false;
    }
    m_selected = indexPath;
    if (ReusableView *cell = m_cells.value(indexPath))
        cell->showSelected(true, false);
    m_hooks.didSelect(indexPath);
    return bool(alive);
}

} // namespace kit
