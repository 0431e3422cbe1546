/*
 * Lays out a sectioned vertical list of rows and keeps its geometry, leaving the choice, recycling
 * and selection of cells to a ListEngine. A reload asks the data source and delegate for section
 * counts, row and header heights, and header views, and stores them in m_sections and m_headers.
 * recomputeGeometry then turns those heights into section tops and row offsets. layoutContent uses
 * the offsets to decide which rows the engine should give cells and where the floating headers go.
 * The engine calls back into the table through the hooks from engineHooks for row frames, new
 * cells, display, selection and reloads.
 */
#include "kit/lists/TableView.h"

#include "kit/lists/ListsLog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kit {

// Without an override every row gets the table's single rowHeight(), 44 unless setRowHeight
// changed it.
double TableViewDelegate::heightForRowAtIndexPath(TableView *tableView, const IndexPath &)
{
    return tableView->rowHeight();
}

// Sums the header and every row, so a section with a 20-point header and rows of 44 and 44 is 108
// high.
double TableView::Section::height() const
{
    double rows = 0;
    for (double h : rowHeights)
        rows += h;
    return headerHeight + rows;
}

TableView::TableView(QWidget *parent) : ScrollView(parent)
{
    init();
}

TableView::TableView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    init();
    setFrame(frame);
}

// Clearing the pointers makes the engine's hasDataSource and cell hooks, and the delegate calls,
// see neither object from here on.
TableView::~TableView()
{
    m_dataSource = nullptr;
    m_tableDelegate = nullptr;
}

void TableView::init()
{
    setObjectName(u"kit.TableView"_s);
    setBackgroundColor(Qt::white);
    setAlwaysBounceVertical(true);
}

ListEngine::Hooks TableView::engineHooks()
{
    ListEngine::Hooks hooks;
    // The engine asks the table for frames and cells through these closures. Each closure captures
    // this, so none of them may outlive the table.
    hooks.frame = [this](const IndexPath &path) { return rectForRowAtIndexPath(path); };
    hooks.cell = [this](const IndexPath &path) -> ReusableView * {
        if (!m_dataSource)
            return nullptr;
        TableViewCell *cell = m_dataSource->cellForRowAtIndexPath(this, path);
        if (!cell)
            qCWarning(lcLists) << "table data source gave no cell for" << path;
        return cell;
    };
    // Separators are applied on every display, so a reused cell follows the table's current
    // separator style.
    hooks.willDisplay = [this](ReusableView *cell, const IndexPath &path) {
        auto *row = static_cast<TableViewCell *>(cell);
        applySeparator(row);
        if (m_tableDelegate)
            m_tableDelegate->willDisplayCell(this, row, path);
    };
    hooks.didDeselect = [this](const IndexPath &path) {
        if (m_tableDelegate)
            m_tableDelegate->didDeselectRowAtIndexPath(this, path);
    };
    hooks.didSelect = [this](const IndexPath &path) {
        // The delegate may delete the table, so the signal is emitted only while the QPointer
        // still sees it.
        QPointer<TableView> self(this);
        if (m_tableDelegate)
            m_tableDelegate->didSelectRowAtIndexPath(this, path);
        if (self)
            Q_EMIT didSelectRow(path);
    };
    hooks.reload = [this] { reloadData(); };
    hooks.hasDataSource = [this] { return m_dataSource != nullptr; };
    return hooks;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    // The table keeps its own typed pointer for the table calls. The base class gets the same
    // object for its scroll callbacks.
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

int TableView::numberOfRowsInSection(int section) const
{
    // Out-of-range sections count as empty instead of indexing past m_sections.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[size_t(section)].rowHeights.size());
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Only cells the engine holds now are restyled. Cells that are displayed later get the style
    // from the willDisplay hook.
    for (ReusableView *cell : m_engine.cells())
        applySeparator(static_cast<TableViewCell *>(cell));
}

void TableView::applySeparator(TableViewCell *cell) const
{
    // The platform's grey line, 15 points in from the left.
    cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, QColor(200, 199, 204), 15);
}

void TableView::setAllowsSelection(bool allows)
{
    m_engine.setAllowsSelection(allows);
}

void TableView::setTableHeaderView(QWidget *view)
{
    replaceEndView(m_tableHeaderView, view);
}

// Handing in the view already held returns early, so that view is not deleted. The old view is
// hidden at once and deleted later. Geometry is then redone because every section starts below
// this view.
void TableView::replaceEndView(QPointer<QWidget> &slot, QWidget *view)
{
    if (view == slot)
        return;
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = view;
    if (view)
        contentView()->addSubview(view);
    recomputeGeometry();
    layoutContent();
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_engine.dataSourceChanged();
}

void TableView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    // Lets the engine act on the first show; per the header this is where data loads when no
    // reloadData came first.
    m_engine.shown();
}

// With firstRow 0 the header is asked as well; otherwise the header height and view are left as
// they are. Each call into the data source or delegate may delete the table, and false reports
// that so callers touch no member afterwards.
bool TableView::askSection(int s, Section &section, int firstRow)
{
    QPointer<TableView> self(this);
    const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
    if (!self)
        return false;
    if (firstRow == 0) {
        double header = m_tableDelegate ? m_tableDelegate->heightForHeaderInSection(this, s) : 0;
        QWidget *headerView = nullptr;
        // A height of exactly 0 means no view is asked for. kAutomaticHeight (-1) asks for the
        // view and takes its frame's height, so a 28-point view gives 28 and no view gives 0.
        if (header < 0 || header > 0)
            headerView = m_tableDelegate ? m_tableDelegate->viewForHeaderInSection(this, s) : nullptr;
        if (!self)
            return false;
        if (header < 0)
            header = headerView ? frameOf(headerView).height() : 0;
        section.headerHeight = std::max(0.0, header);
        // Only a header with height above 0 is parented into the content and recorded. A view
        // already under contentView is kept in place rather than added again.
        if (headerView && section.headerHeight > 0) {
            if (headerView->parentWidget() != contentView())
                contentView()->addSubview(headerView);
            m_headers.insert(s, headerView);
        }
    }
    // Keeps the heights that are still valid and asks only the rest. With 10 stored rows, firstRow
    // 8 and 15 rows now, heights 0 to 7 stay and rows 8 to 14 are asked.
    section.rowHeights.resize(std::min({size_t(firstRow), size_t(rows), section.rowHeights.size()}));
    section.rowHeights.reserve(size_t(rows));
    for (int r = int(section.rowHeights.size()); r < rows; ++r) {
        // Without a delegate every row is m_rowHeight. Negative answers are raised to 0.
        const double h = m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(this, IndexPath(s, r)) : m_rowHeight;
        if (!self)
            return false;
        section.rowHeights.push_back(std::max(0.0, h));
    }
    return true;
}

void TableView::dropHeadersNotKept(const QHash<int, QPointer<QWidget>> &oldHeaders)
{
    // Header views that this reload did not get back are the table's to drop.
    for (auto it = oldHeaders.cbegin(); it != oldHeaders.cend(); ++it) {
        // A header is kept when any section of this reload gave back the same view, even under
        // another index. Only views still parented to contentView are deleted, so a view moved
        // elsewhere is left alone.
        QWidget *old = it.value();
        if (!old)
            continue;
        bool kept = false;
        for (const auto &current : std::as_const(m_headers))
            kept = kept || current == old;
        if (!kept && old->parentWidget() == contentView()) {
            old->hide();
            old->deleteLater();
        }
    }
}

void TableView::afterReload()
{
    recomputeGeometry();
    // The offset is only pulled back, and only while no drag or deceleration runs. This way a
    // shrunken list does not leave the view past its end, and an active gesture is not fought.
    if (!isDragging() && !isDecelerating()) {
        const QPointF clamped = clampedOffset(contentOffset());
        if (clamped.y() < contentOffset().y())
            setContentOffset(clamped);
    }
    layoutContent();
}

void TableView::reloadData()
{
    // A false from the engine ends the reload before anything is asked.
    if (!m_engine.beginReload())
        return;
    // The copy of the old headers lets dropHeadersNotKept delete only views that this reload did
    // not get back.
    const auto oldHeaders = m_headers;
    m_headers.clear();
    m_sections.clear();
    QPointer<TableView> self(this);
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    if (!self)
        return;
    for (int s = 0; s < sections; ++s) {
        Section section;
        // False means the table was deleted during the call, so nothing else may be touched.
        if (!askSection(s, section, 0))
            return;
        m_sections.push_back(std::move(section));
    }
    dropHeadersNotKept(oldHeaders);
    afterReload();
}

void TableView::reloadRowsFrom(const IndexPath &first)
{
    QPointer<TableView> self(this);
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    if (!self)
        return;
    // Falls back to a full reload when first is invalid, when sections were removed, when first
    // lies beyond the new count, or when first would leave a gap after the last stored section.
    if (!first.isValid() || sections < numberOfSections() || first.section >= sections
        || first.section > numberOfSections()) {
        reloadData();
        return;
    }
    // A section new at the end is asked whole, its header too.
    const IndexPath from = first.section < numberOfSections() ? first : IndexPath(first.section, 0);
    if (!m_engine.beginReloadFrom(from))
        return;
    const auto oldHeaders = m_headers;
    // Headers from from.section on are forgotten when from.row is 0; otherwise they are forgotten
    // only from the next section. This leaves the partly kept section's header in place, because
    // askSection does not ask it again.
    for (int s = from.section + (from.row > 0 ? 1 : 0); s < sections; ++s)
        m_headers.remove(s);
    // When from.section equals the old count this appends an empty section, so the loop below can
    // always read m_sections[from.section].
    m_sections.resize(size_t(from.section) + 1);
    for (int s = from.section; s < sections; ++s) {
        Section section = s == from.section ? m_sections[size_t(s)] : Section();
        if (!askSection(s, section, s == from.section ? from.row : 0))
            return;
        if (s == from.section)
            m_sections[size_t(s)] = std::move(section);
        else
            m_sections.push_back(std::move(section));
    }
    dropHeadersNotKept(oldHeaders);
    afterReload();
}

void TableView::recomputeGeometry()
{
    // Sections start below the table header. With a 50-point table header and section 0 having a
    // 20-point header and rows of 44 and 44, section 0 gets top 50, row offsets 0 and 44, and the
    // next section starts at 158.
    double y = m_tableHeaderView ? frameOf(m_tableHeaderView).height() : 0;
    for (Section &section : m_sections) {
        section.top = y;
        section.rowTops.resize(section.rowHeights.size());
        double rowY = 0;
        for (size_t r = 0; r < section.rowHeights.size(); ++r) {
            section.rowTops[r] = rowY;
            rowY += section.rowHeights[r];
        }
        y += section.headerHeight + rowY;
    }
    setContentSize(QSizeF(width(), y));
}

bool TableView::isValidIndexPath(const IndexPath &indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < numberOfSections() && indexPath.row >= 0
           && indexPath.row < numberOfRowsInSection(indexPath.section);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    if (!isValidIndexPath(indexPath))
        return QRectF();
    const Section &section = m_sections[size_t(indexPath.section)];
    return QRectF(0, section.rowsTop() + section.rowTops[size_t(indexPath.row)], width(),
                  section.rowHeights[size_t(indexPath.row)]);
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return QRectF();
    const Section &s = m_sections[size_t(section)];
    return QRectF(0, s.top, width(), s.headerHeight);
}

QWidget *TableView::headerViewForSection(int section) const
{
    return m_headers.value(section);
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    // Points left or right of the table's width hit no row.
    if (point.x() < 0 || point.x() >= width())
        return IndexPath();
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section &section = m_sections[size_t(s)];
        const double y = point.y() - section.rowsTop();
        if (y < 0 || section.rowTops.empty())
            continue;
        // upper_bound finds the first row starting after y, so the row before it starts at or
        // above y. With offsets 0, 44 and 88 and y 50 that is row 1. The height check then rejects
        // points below the last row and zero-height rows.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), y);
        const size_t r = size_t(it - section.rowTops.begin()) - 1;
        if (y < section.rowTops[r] + section.rowHeights[r])
            return IndexPath(s, int(r));
    }
    return IndexPath();
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    return static_cast<TableViewCell *>(m_engine.cellOnScreen(indexPath));
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    return m_engine.indexPathOf(cell);
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_engine.indexPathsOnScreen();
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    for (const IndexPath &path : indexPathsForVisibleRows())
        cells << static_cast<TableViewCell *>(m_engine.cell(path));
    return cells;
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    return static_cast<TableViewCell *>(m_engine.dequeue(ListEngine::cellKind(), identifier));
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    m_engine.registerFactory(ListEngine::cellKind(), identifier, std::move(factory));
}

void TableView::layoutContent()
{
    // A false from the engine skips this layout.
    if (!m_engine.beginLayout())
        return;
    const double w = width();
    if (contentSize().width() != w)
        setContentSize(QSizeF(w, contentSize().height()));
    if (m_tableHeaderView)
        kit::setFrame(m_tableHeaderView, QRectF(0, 0, w, frameOf(m_tableHeaderView).height()));

    const QRectF visible = visibleContentRect();
    const QRectF live = m_engine.liveRect();
    QList<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section &section = m_sections[size_t(s)];
        // Sections lie in order, so the loop skips sections above the live rect and stops at the
        // first one that starts below it.
        if (section.top + section.height() <= live.top())
            continue;
        if (section.top >= live.bottom())
            break;
        if (section.rowTops.empty())
            continue;
        const double from = live.top() - section.rowsTop();
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), from);
        // A live top above the first row gives begin(), so the scan starts at row 0.
        size_t r = it == section.rowTops.begin() ? 0 : size_t(it - section.rowTops.begin()) - 1;
        for (; r < section.rowTops.size() && section.rowsTop() + section.rowTops[r] < live.bottom(); ++r) {
            // Zero-height rows never get cells.
            if (section.rowHeights[r] > 0 && rectForRowAtIndexPath(IndexPath(s, int(r))).intersects(live))
                wanted << IndexPath(s, int(r));
        }
    }

    // A false from layCells ends the pass before headers are placed and endLayout runs.
    if (!m_engine.layCells(wanted))
        return;
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        placeHeader(it.key(), visible);
    m_engine.endLayout();
}

void TableView::placeHeader(int sectionIndex, const QRectF &visible)
{
    QWidget *view = m_headers.value(sectionIndex);
    if (!view || sectionIndex >= numberOfSections())
        return;
    const Section &section = m_sections[size_t(sectionIndex)];
    const double h = section.headerHeight;
    // Plain-style headers float: a header stays at the top of the visible area while rows of its
    // section are under it, and is pushed away by the next section.
    const double pinTop = contentOffset().y() + adjustedContentInset().top();
    // The header follows the visible top but is clamped to its section. For a section at 100, 300
    // high, with a 30-point header: pinTop 250 puts it at 250, pinTop 400 at 370 (pushed up by the
    // next section), and pinTop 50 at 100.
    const double bottomLimit = std::max(section.top, section.top + section.height() - h);
    const double y = std::clamp(pinTop, section.top, bottomLimit);
    const QRectF rect(0, y, width(), h);
    // The visible rect is widened by a point up and down, so a header just touching the edge stays
    // shown.
    if (!rect.intersects(visible.adjusted(0, -1, 0, 1))) {
        view->hide();
        return;
    }
    kit::setFrame(view, rect);
    view->show();
    view->raise();
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (!isValidIndexPath(indexPath))
        return;
    m_engine.select(indexPath, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    m_engine.deselect(indexPath, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    if (!isValidIndexPath(indexPath))
        return;
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    const QMarginsF inset = adjustedContentInset();
    const double header = m_sections[size_t(indexPath.section)].headerHeight;
    double y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        // The section header height is subtracted so the floating header does not cover the row.
        y = rect.top() - header - inset.top();
        break;
    case ScrollPosition::Middle:
        y = rect.center().y() - height() / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = rect.bottom() - height() + inset.bottom();
        break;
    case ScrollPosition::None:
        // Without a position it scrolls only when the row, with its header above it, is not fully
        // in view. It moves by the least amount that brings the row in.
        if (rect.top() - header < y + inset.top())
            y = rect.top() - header - inset.top();
        else if (rect.bottom() > y + height() - inset.bottom())
            y = rect.bottom() - height() + inset.bottom();
        break;
    }
    setContentOffset(clampedOffset(QPointF(contentOffset().x(), y)), animated);
}

bool TableView::isOnHeader(const QPointF &point) const
{
    for (const auto &header : std::as_const(m_headers))
        if (header && header->isVisible() && frameOf(header).contains(point))
            return true;
    return false;
}

void TableView::touchBegan(const QPointF &point)
{
    m_engine.clearHighlight();
    // A touch on a floating header does not highlight the row under it.
    if (!isOnHeader(point))
        m_engine.highlight(indexPathForRowAtPoint(point));
}

void TableView::touchCancelled()
{
    m_engine.clearHighlight();
}

void TableView::tapped(const QPointF &point, bool unclaimed)
{
    m_engine.clearHighlight();
    // Only taps no subview claimed select a row.
    if (unclaimed && !isOnHeader(point))
        m_engine.tap(indexPathForRowAtPoint(point));
}

} // namespace kit
