#pragma once

#include "kit/lists/IndexPath.h"
#include "kit/lists/ListEngine.h"
#include "kit/lists/ScrollView.h"
#include "kit/lists/TableViewCell.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

namespace kit {

class TableView;

// The rows a table shows. A screen implements it (often together with TableViewDelegate) and
// makes or dequeues the cell of a row when the table asks; the table owns every cell it is given.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
};

// Sizes, section headers and what happens on a row; every method is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // The height from the header view's own frame (0 without a view).
    static constexpr double kAutomaticHeight = -1;

    // The table's rowHeight() unless answered.
    virtual double heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    // A header of height 0 is never asked for. The table owns a header view it is given; a view
    // that a reload does not get back is deleted, so screens that keep one hold a QPointer.
    virtual double heightForHeaderInSection(TableView *, int) { return kAutomaticHeight; }
    virtual QWidget *viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
};

// A vertical list of rows in sections, with the plain style's floating section headers. Only the
// rows on screen (and a quarter of a screen around it) have cells; a cell that leaves goes back to
// the pool of its reuse identifier (a cell without one is deleted) and is handed out again by
// dequeueReusableCellWithIdentifier. A click on a row selects it (single selection); reloadData
// asks everything again and ends the selection. The table bounces vertically even when short.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    explicit TableView(QWidget *parent = nullptr);
    explicit TableView(const QRectF &frame, QWidget *parent = nullptr);
    ~TableView() override;

    TableViewDataSource *dataSource() const { return m_dataSource; }
    // Without a reloadData of its own, the view loads its data when it is first shown.
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_tableDelegate; }
    void setDelegate(TableViewDelegate *delegate);

    void reloadData();
    // For a list that only grew at its end (a page, or a section, appended): the rows before first
    // keep their heights and cells, and their sections' headers stay; the rest is asked again as
    // reloadData() asks it. With fewer sections than before, or first beyond them, it is
    // reloadData().
    void reloadRowsFrom(const IndexPath &first);
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    bool allowsSelection() const { return m_engine.allowsSelection(); }
    void setAllowsSelection(bool allows);

    // Above the first section, as wide as the table, as high as its frame is when set (set it
    // again after changing its height). The table owns it; a replaced one is deleted.
    void setTableHeaderView(QWidget *view);

    // A cell from the identifier's pool (prepared for reuse), else a new one from the registered
    // factory, else nullptr: then the data source makes one with that identifier itself.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    template <class T>
    T *dequeueReusableCell(const QString &identifier)
    {
        return qobject_cast<T *>(dequeueReusableCellWithIdentifier(identifier));
    }
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    template <class T>
    void registerClass(const QString &identifier)
    {
        registerCell(identifier, [identifier] { return new T(TableViewCell::Style::Default, identifier); });
    }

    // The cell of a row that is on screen now; nullptr for any other row.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    // Invalid for a cell that shows no row.
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // The row under a point of the content; invalid where there is none.
    IndexPath indexPathForRowAtPoint(const QPointF &contentPoint) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    QRectF rectForHeaderInSection(int section) const;
    // The section's header view while the table holds one.
    QWidget *headerViewForSection(int section) const;

    // Invalid when no row is selected.
    IndexPath indexPathForSelectedRow() const { return m_engine.selected(); }
    // From code: the delegate is not told, as on the phone.
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position = ScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);

    // How much beyond the visible rect (as a share of the height) rows keep their cells.
    static constexpr double kLiveMargin = ListEngine::kLiveMargin;

Q_SIGNALS:
    void didSelectRow(const kit::IndexPath &indexPath);

protected:
    void layoutContent() override;
    void showEvent(QShowEvent *event) override;
    void touchBegan(const QPointF &contentPoint) override;
    void touchCancelled() override;
    void tapped(const QPointF &contentPoint, bool unclaimed) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<double> rowTops; // relative to the first row of the section
        double height() const;
        double rowsTop() const { return top + headerHeight; }
    };

    void init();
    ListEngine::Hooks engineHooks();
    // Heights of rows and header of section s from the data source and delegate; the header view
    // a section gets is kept in m_headers. False when that deleted the table.
    bool askSection(int s, Section &section, int firstRow);
    void dropHeadersNotKept(const QHash<int, QPointer<QWidget>> &oldHeaders);
    void afterReload();
    void replaceEndView(QPointer<QWidget> &slot, QWidget *view);
    void recomputeGeometry();
    void placeHeader(int section, const QRectF &visible);
    bool isValidIndexPath(const IndexPath &indexPath) const;
    bool isOnHeader(const QPointF &contentPoint) const;
    void applySeparator(TableViewCell *cell) const;

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_tableDelegate = nullptr;
    std::vector<Section> m_sections;
    double m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QPointer<QWidget> m_tableHeaderView;

    QHash<int, QPointer<QWidget>> m_headers;
    ListEngine m_engine{this, engineHooks()};
};

} // namespace kit
