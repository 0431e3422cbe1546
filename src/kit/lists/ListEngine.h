#pragma once

#include "kit/lists/IndexPath.h"
#include "kit/lists/ReusableView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

namespace kit {

class ScrollView;

// The machinery under TableView and CollectionView: factories and reuse pools, the cells near the
// visible rect by index path, the highlight under a touch, the single selection, and the first
// load and a reload asked for in the middle of a layout. The list keeps its own geometry and
// tells the engine, through hooks, where a cell goes and how its data source makes one.
//
// Hooks may delete the list (a data source or delegate that closes its screen): the functions
// that call them return false then, and the list returns at once.
class ListEngine {
public:
    // How much beyond the visible rect (as a share of the list's height) cells are kept.
    static constexpr double kLiveMargin = 0.25;

    struct Hooks {
        std::function<QRectF(const IndexPath &)> frame;                  // a cell's frame in the content
        std::function<ReusableView *(const IndexPath &)> cell;           // the data source's cell
        std::function<void(ReusableView *, const IndexPath &)> willDisplay;
        std::function<void(const IndexPath &)> didDeselect;              // by a tap
        std::function<void(const IndexPath &)> didSelect;                // by a tap
        std::function<void()> reload;                                    // the list's reloadData
        std::function<bool()> hasDataSource;
    };

    ListEngine(ScrollView *list, Hooks hooks);
    ListEngine(const ListEngine &) = delete;
    ListEngine &operator=(const ListEngine &) = delete;

    // The kind of the list's cells; other kinds are supplementary views (section headers).
    static QString cellKind();

    // Reuse. Pools are per kind and identifier.
    void registerFactory(const QString &kind, const QString &identifier, std::function<ReusableView *()> factory);
    // A pooled view, prepared for reuse, else a new one from the registered factory, else nullptr.
    ReusableView *dequeue(const QString &kind, const QString &identifier);
    // Hides the view and pools it; a view without a reuse identifier is deleted.
    void recycle(ReusableView *view);
    // Takes a view a data source handed over out of the pools and into the list's content.
    void adopt(ReusableView *view, const QString &kind);

    // Loading. Without a reload of its own, a list loads its data when it is first shown.
    void dataSourceChanged();
    void shown();
    // Starts a reload: true when it may run now (it then ends the highlight and the selection and
    // pools every cell); false inside a layout, which runs the reload when it ends.
    bool beginReload();
    // A reload of the paths from first on (a list that grew at its end): the cells of earlier
    // paths stay where they are, with their selection. False inside a layout, which runs a whole
    // reload when it ends.
    bool beginReloadFrom(const IndexPath &first);

    // A layout ignores the layouts it causes; false when one runs already.
    bool beginLayout();
    bool isInLayout() const { return m_inLayout; }
    // Ends it and runs a reload asked for meanwhile.
    void endLayout();
    QRectF liveRect() const;
    // Keeps (and places again) the cells of wanted, pools the others and asks for the missing ones.
    bool layCells(const QList<IndexPath> &wanted);
    // Pools every cell (the layout changes).
    void recycleCells();
    void hidePooled();

    // The cells the list holds, on screen or in the margin.
    ReusableView *cell(const IndexPath &indexPath) const { return m_cells.value(indexPath); }
    const QHash<IndexPath, ReusableView *> &cells() const { return m_cells; }
    // nullptr unless the cell's frame meets the visible rect.
    ReusableView *cellOnScreen(const IndexPath &indexPath) const;
    IndexPath indexPathOf(const QWidget *cell) const;
    // Sorted.
    QList<IndexPath> indexPathsOnScreen() const;

    // Selection and highlight.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);
    IndexPath selected() const { return m_selected; }
    // From code: the hooks are not told.
    void select(const IndexPath &indexPath, bool animated);
    void deselect(const IndexPath &indexPath, bool animated);
    void highlight(const IndexPath &indexPath);
    void clearHighlight();
    // A tap on a cell: the old selection ends and the new one starts, each told through its hook.
    bool tap(const IndexPath &indexPath);

private:
    QPointer<ScrollView> m_list;
    Hooks m_hooks;
    QHash<QString, std::function<ReusableView *()>> m_factories; // by pool key
    QHash<QString, QList<ReusableView *>> m_pools;                 // by pool key
    QHash<IndexPath, ReusableView *> m_cells;
    IndexPath m_selected;
    QPointer<ReusableView> m_highlighted;
    bool m_allowsSelection = true;
    bool m_inLayout = false;
    bool m_reloadDeferred = false;
    bool m_loaded = false;
    // Recycled during a layout, hidden when it ends unless taken again.
    bool m_deferHiding = false;
    QList<QPointer<ReusableView>> m_toHide;
};

} // namespace kit
