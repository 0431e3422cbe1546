/*
 * Checks the table view's row virtualisation, cell reuse, selection, partial reloads and section
 * headers on a shown 320 by 440 window. Each test builds a Screen, whose Rows object is both data
 * source and delegate and logs every cell built, row filled, height and header asked for, and
 * selection change. The tests drive the table by offsets, clicks and drags, then compare those
 * logs and the table's geometry with exact numbers. By default there is one section of 100 rows,
 * so with 44-point rows the content is 4400 high and ten rows fill the window.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/text/Label.h"
#include "kit/lists/TableView.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::IndexPath;
using kit::TableView;
using kit::TableViewCell;

namespace {

// Cell with a push button on its right side, used to check that a tap on the button reaches only
// the row the cell shows at that moment, and that a drag starting on the button does not click it.
class RowCell : public TableViewCell {
    Q_OBJECT
public:
    RowCell(Style style, const QString &identifier) : TableViewCell(style, identifier)
    {
        button = new QPushButton(u"go"_s, contentView());
        // A 60 by 30 button at (250, 5) fits inside a 44-point row; the tests press it at (10, 10)
        // in the button's own coordinates.
        button->setGeometry(250, 5, 60, 30);
    }
    QPushButton *button;
};

// A screen-like data source: rows of 44 points, one cell class, every filling recorded.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // One entry per section, giving that section's row count. Tests replace it before a reload to
    // change the table's shape.
    QList<int> rowsPerSection{100};
    // Header height per section. A section with no entry reads as 0, which
    // headerOfHeightZeroIsNotAskedFor shows means no header view is asked for.
    QList<double> headerHeights;
    // Counts only cells built because dequeue returned null, so it bounds how many cells the table
    // ever held.
    int cellsMade = 0;
    QList<int> headersAsked;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    QList<int> buttonTaps;
    // Every path the table asked to be filled, in order. The partial-reload tests clear it to see
    // which rows were filled again.
    QList<IndexPath> filled;
    QList<IndexPath> heightsAsked;

    int numberOfSectionsInTableView(TableView *) override { return int(rowsPerSection.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return rowsPerSection.value(section); }
    // Reuses a queued RowCell when the table has one and builds a new one otherwise, then fills
    // its label and wires its button for this row.
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        auto *cell = table->dequeueReusableCell<RowCell>(u"row"_s);
        if (!cell) {
            cell = new RowCell(TableViewCell::Style::Default, u"row"_s);
            ++cellsMade;
        }
        cell->textLabel()->setText(u"row %1"_s.arg(path.row));
        filled << path;
        const int row = path.row;
        // Tied to reuseContext rather than the cell. reusedCellKeepsNoActionOfItsEarlierRow
        // expects a tap on a reused cell to log only the row captured here by the latest filling,
        // so the earlier row's connection must not outlive the reuse.
        QObject::connect(cell->button, &QPushButton::clicked, cell->reuseContext(), [this, row] { buttonTaps << row; });
        return cell;
    }
    // Logs each height request, so reloadRowsFrom can be checked to ask only for the rows at and
    // after its first path.
    double heightForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        heightsAsked << path;
        return table->rowHeight();
    }
    double heightForHeaderInSection(TableView *, int section) override { return headerHeights.value(section, 0); }
    // Only sections with a non-zero header height are asked for a view. The view is made as high
    // as that section's header.
    QWidget *viewForHeaderInSection(TableView *, int section) override
    {
        headersAsked << section;
        auto *header = new kit::View(QRectF(0, 0, 320, headerHeights.value(section)));
        header->setBackgroundColor(Qt::gray);
        return header;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected << path; }
    void didDeselectRowAtIndexPath(TableView *, const IndexPath &path) override { deselected << path; }
};

// A shown window holding one table whose data source and delegate are both the Rows member. The
// table is never reloaded here, which firstShowLoadsWithoutReload relies on.
struct Screen {
    QWidget window;
    TableView *table;
    Rows rows;

    Screen()
    {
        window.resize(320, 440);
        table = new TableView(QRectF(0, 0, 320, 440), &window);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Counts every cell parented directly to the content view, whether on screen or not, so it bounds
// what the table keeps alive.
int liveCells(TableView *table)
{
    return int(table->contentView()->findChildren<TableViewCell *>(Qt::FindDirectChildrenOnly).size());
}

} // namespace

class TableViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With 100 rows of 44 points in a 440-point window, rows 0 to 9 are visible. Row 10 starts
    // exactly at the bottom edge (y 440), so it has no cell.
    void onlyRowsOnScreenHaveCells()
    {
        Screen screen;
        screen.table->reloadData();
        QCOMPARE(screen.table->contentSize().height(), 4400.0);
        QCOMPARE(screen.table->indexPathsForVisibleRows().size(), 10);
        QVERIFY(screen.table->cellForRowAtIndexPath(IndexPath(0, 0)));
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 10)));
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 60)));

        // An offset of 60 * 44 = 2640 puts row 60 at the top, so row 0 has scrolled far off and
        // has no cell.
        screen.table->setContentOffset(QPointF(0, 60 * 44));
        QVERIFY(screen.table->cellForRowAtIndexPath(IndexPath(0, 60)));
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 0)));
        QCOMPARE(screen.table->indexPathForCell(screen.table->cellForRowAtIndexPath(IndexPath(0, 65))), IndexPath(0, 65));
        // A screen and a margin of cells, whatever the length of the list.
        QVERIFY2(screen.rows.cellsMade <= 16, qPrintable(QString::number(screen.rows.cellsMade)));
        // Bounds what the table holds, where cellsMade bounds what the data source built.
        QVERIFY(liveCells(screen.table) <= 16);
    }

    // Scrolls one row at a time to 40 * 44 = 1760, so row 0's cell leaves the screen and is handed
    // out again. The test then checks that the same object shows a row from 30 on, has lost its
    // highlight and carries the new row's text.
    void scrolledOffCellsAreReusedForNewRows()
    {
        Screen screen;
        screen.table->reloadData();
        // QPointer turns null if the table deletes the cell instead of reusing it, which
        // QVERIFY(first) would catch.
        QPointer<TableViewCell> first = screen.table->cellForRowAtIndexPath(IndexPath(0, 0));
        first->setHighlighted(true);
        for (int y = 0; y <= 40 * 44; y += 44)
            screen.table->setContentOffset(QPointF(0, y));
        QVERIFY(first);
        const IndexPath nowShows = screen.table->indexPathForCell(first);
        QVERIFY(nowShows.isValid());
        QVERIFY(nowShows.row >= 30);
        QVERIFY(!first->isHighlighted());
        QCOMPARE(qobject_cast<kit::Label *>(first->textLabel())->text(), u"row %1"_s.arg(nowShows.row));
        QVERIFY(screen.rows.cellsMade <= 16);
    }

    // Records which cells showed the first rows, jumps to row 50, finds one of those cells showing
    // a new row, then taps its button.
    void reusedCellKeepsNoActionOfItsEarlierRow()
    {
        Screen screen;
        screen.table->reloadData();
        QHash<TableViewCell *, int> firstRows;
        for (TableViewCell *cell : screen.table->visibleCells())
            firstRows.insert(cell, screen.table->indexPathForCell(cell).row);
        // A single jump of 50 rows, so every one of the first cells leaves the screen in one move.
        screen.table->setContentOffset(QPointF(0, 50 * 44));
        // A cell on screen now that showed one of the first rows before.
        RowCell *cell = nullptr;
        for (TableViewCell *visible : screen.table->visibleCells())
            if (firstRows.contains(visible))
                cell = static_cast<RowCell *>(visible);
        QVERIFY(cell);
        const IndexPath reusedFor = screen.table->indexPathForCell(cell);
        QVERIFY(reusedFor.row >= 50);
        // The reused row's rect must lie wholly inside the visible rect, so the click on the
        // button lands on screen.
        QVERIFY(screen.table->visibleContentRect().contains(screen.table->rectForRowAtIndexPath(reusedFor)));

        uitest::click(cell->button, QPointF(10, 10));
        // Only the row from the latest filling is logged; no tap is reported for the row the cell
        // showed before.
        QCOMPARE(screen.rows.buttonTaps, QList<int>{reusedFor.row});
        QVERIFY(screen.rows.selected.isEmpty()); // the button took the click, not the row
    }

    // With a data source that only dequeues, every cell must come from the factory registered for
    // the identifier. After scrolling 60 rows, the cell for row 62 carries that identifier and the
    // new text, and the factory built no more than a screen and a margin of cells.
    void cellsFromARegisteredFactoryAreReusedWhenScrolled()
    {
        // A data source that only dequeues: every cell comes from the factory, which gives plain cells.
        struct FactoryRows : kit::TableViewDataSource {
            int numberOfRowsInSection(TableView *, int) override { return 100; }
            TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
            {
                // Not checked for null: the test relies on the registered factory to supply a cell
                // here whenever none is queued.
                TableViewCell *cell = table->dequeueReusableCellWithIdentifier(u"row"_s);
                cell->textLabel()->setText(u"row %1"_s.arg(path.row));
                return cell;
            }
        } rows;
        QWidget window;
        window.resize(320, 440);
        auto *table = new TableView(QRectF(0, 0, 320, 440), &window);
        int made = 0;
        // Registered before setDataSource and reloadData, so the factory is in place for the first
        // filling.
        table->registerCell(u"row"_s, [&made] {
            ++made;
            return new TableViewCell;
        });
        table->setDataSource(&rows);
        window.show();
        table->reloadData();
        // Steps to 60 * 44 = 2640, which puts row 62 on screen, third from the top.
        for (int y = 0; y <= 60 * 44; y += 44)
            table->setContentOffset(QPointF(0, y));

        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 62));
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), u"row"_s);
        QCOMPARE(cell->textLabel()->text(), u"row 62"_s);
        QVERIFY2(made <= 16, qPrintable(QString::number(made)));
    }

    // Selection belongs to the index path, not the cell. While scrolled away, no visible cell is
    // selected; back at the top, whichever cell now shows row 3 is selected and row 4 is not.
    void selectedRowIsStillSelectedAfterScrollingAwayAndBack()
    {
        Screen screen;
        screen.table->reloadData();
        // y = 3 * 44 + 20 = 152 falls in row 3, which spans 132 to 176.
        uitest::click(screen.table, QPointF(100, 3 * 44 + 20));
        screen.table->setContentOffset(QPointF(0, 60 * 44));
        for (TableViewCell *cell : screen.table->visibleCells())
            QVERIFY(!cell->isSelected());

        screen.table->setContentOffset(QPointF(0, 0));
        QCOMPARE(screen.table->indexPathForSelectedRow(), IndexPath(0, 3));
        QVERIFY(screen.table->cellForRowAtIndexPath(IndexPath(0, 3))->isSelected());
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 4))->isSelected());
    }

    // A click selects its row and tells the delegate. A click on another row moves the selection
    // and reports the old row as deselected. Deselecting from code clears the row without telling
    // the delegate.
    void clickSelectsRowAndMovesSelection()
    {
        Screen screen;
        screen.table->reloadData();
        uitest::click(screen.table, QPointF(100, 3 * 44 + 20));
        QCOMPARE(screen.rows.selected, QList<IndexPath>{IndexPath(0, 3)});
        QCOMPARE(screen.table->indexPathForSelectedRow(), IndexPath(0, 3));
        QVERIFY(screen.table->cellForRowAtIndexPath(IndexPath(0, 3))->isSelected());

        uitest::click(screen.table, QPointF(100, 5 * 44 + 20));
        QCOMPARE(screen.rows.deselected, QList<IndexPath>{IndexPath(0, 3)});
        QCOMPARE(screen.table->indexPathForSelectedRow(), IndexPath(0, 5));
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 3))->isSelected());

        // Virtual time is set up for the animated deselection. The checks right after it show that
        // the path and the cell are cleared at once.
        test::VirtualTime time;
        screen.table->deselectRowAtIndexPath(IndexPath(0, 5), true);
        QVERIFY(!screen.table->indexPathForSelectedRow().isValid());
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 5))->isSelected());
        QCOMPARE(screen.rows.deselected.size(), 1); // from code: the delegate is not told
    }

    // Drags 150 points up, starting on row 4's button. The table must scroll by exactly 150, the
    // button must not click, no row may be selected, and didEndDragging fires once with its first
    // argument false.
    void dragScrollsWithoutSelectingOrClicking()
    {
        Screen screen;
        screen.table->reloadData();
        auto *cell = static_cast<RowCell *>(screen.table->cellForRowAtIndexPath(IndexPath(0, 4)));
        // Maps the button's own (10, 10) into table coordinates, so the drag begins over the
        // button.
        const QPointF onButton = cell->button->mapTo(screen.table, QPoint(10, 10));
        QSignalSpy clicked(cell->button, &QPushButton::clicked);
        QSignalSpy ended(screen.table, &kit::ScrollView::didEndDragging);

        uitest::drag(screen.table, onButton, onButton - QPointF(0, 150));
        QCOMPARE(screen.table->contentOffset().y(), 150.0);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(screen.rows.selected.isEmpty());
    }

    // A reload with a new row count ends the selection of row 0 and lays the table out again: 3
    // rows give 3 * 44 = 132 points of content and three visible cells, with no cell at row 3.
    void reloadEndsSelectionAndAsksAgain()
    {
        Screen screen;
        screen.table->reloadData();
        uitest::click(screen.table, QPointF(100, 20));
        screen.rows.rowsPerSection = {3};
        screen.table->reloadData();
        QVERIFY(!screen.table->indexPathForSelectedRow().isValid());
        QCOMPARE(screen.table->contentSize().height(), 3 * 44.0);
        QCOMPARE(screen.table->visibleCells().size(), 3);
        QVERIFY(!screen.table->cellForRowAtIndexPath(IndexPath(0, 3)));
    }

    // A list that grew at its end: what is shown stays as it is, only the new rows are asked.
    void reloadFromARowAsksOnlyWhatFollows_data()
    {
        // Columns: the new section sizes, the path passed to reloadRowsFrom, the paths whose
        // heights must be asked, the expected content height, and whether row (0, 1) keeps its
        // cell and selection.
        QTest::addColumn<QList<int>>("rowsAfter");
        QTest::addColumn<IndexPath>("first");
        QTest::addColumn<QList<IndexPath>>("asked");
        QTest::addColumn<double>("contentHeight");
        QTest::addColumn<bool>("keptRows");
        // The starting layout is 2 * 44 + 30 + 3 * 44 = 250. Growing section 1 to 5 rows and
        // reloading from (1, 3) adds 2 * 44 = 88, giving 338, and asks only for (1, 3) and (1, 4).
        QTest::newRow("a page appended") << QList<int>{2, 5} << IndexPath(1, 3)
                                         << QList<IndexPath>{IndexPath(1, 3), IndexPath(1, 4)} << 338.0 << true;
        // A third section of one row with no header adds 44 to 250, giving 294, and only (2, 0) is
        // asked.
        QTest::newRow("a section appended") << QList<int>{2, 3, 1} << IndexPath(2, 0)
                                            << QList<IndexPath>{IndexPath(2, 0)} << 294.0 << true;
        // Fewer sections than shown: everything is asked again and the selection ends.
        QTest::newRow("a section gone") << QList<int>{3} << IndexPath(1, 0)
                                        << QList<IndexPath>{IndexPath(0, 0), IndexPath(0, 1), IndexPath(0, 2)} << 132.0
                                        << false;
    }

    void reloadFromARowAsksOnlyWhatFollows()
    {
        QFETCH(QList<int>, rowsAfter);
        QFETCH(IndexPath, first);
        QFETCH(QList<IndexPath>, asked);
        QFETCH(double, contentHeight);
        QFETCH(bool, keptRows);
        Screen screen;
        screen.rows.rowsPerSection = {2, 3};
        screen.rows.headerHeights = {0, 30};
        screen.table->reloadData();
        // y 64 falls in row (0, 1), which spans 44 to 88, because section 0 has no header.
        uitest::click(screen.table, QPointF(100, 44 + 20)); // row (0, 1)
        QCOMPARE(screen.table->indexPathForSelectedRow(), IndexPath(0, 1));
        QPointer<TableViewCell> row1 = screen.table->cellForRowAtIndexPath(IndexPath(0, 1));
        // The logs are cleared so that only what the partial reload asks for and fills is
        // compared.
        screen.rows.filled.clear();
        screen.rows.heightsAsked.clear();

        screen.rows.rowsPerSection = rowsAfter;
        screen.table->reloadRowsFrom(first);
        QCOMPARE(screen.rows.heightsAsked, asked);
        QCOMPARE(screen.table->contentSize().height(), contentHeight);
        // The rows asked are filled; those before the first keep their cells, unfilled, and the
        // selection.
        for (const IndexPath &path : asked) {
            QVERIFY(screen.rows.filled.contains(path));
            QCOMPARE(screen.table->cellForRowAtIndexPath(path)->textLabel()->text(), u"row %1"_s.arg(path.row));
        }
        // Only when the rows before the first path were kept must row (0, 1) still be the same
        // cell object.
        if (keptRows)
            QCOMPARE(screen.table->cellForRowAtIndexPath(IndexPath(0, 1)), row1.data());
        // Kept rows are not filled again; after a fall back to a full reload, row (0, 1) is
        // filled.
        QCOMPARE(screen.rows.filled.contains(IndexPath(0, 1)), !keptRows);
        QCOMPARE(screen.table->indexPathForSelectedRow(), keptRows ? IndexPath(0, 1) : IndexPath());
        QCOMPARE(screen.table->cellForRowAtIndexPath(IndexPath(0, 1))->isSelected(), keptRows);
    }

    // Grows section 1 from 3 to 6 rows and reloads from (1, 3). Row (1, 5) must sit at 2 * 44 + 30
    // + 5 * 44 = 338 and be found by a point at y 340. Section 1's header must be the same view,
    // and it must not be asked for again.
    void appendedRowsAreWhereAReloadPutsThem()
    {
        Screen screen;
        screen.rows.rowsPerSection = {2, 3};
        screen.rows.headerHeights = {0, 30};
        screen.table->reloadData();
        // QPointer, so the later comparison fails if the header was deleted rather than kept.
        QPointer<QWidget> header = screen.table->headerViewForSection(1);
        screen.rows.headersAsked.clear();
        screen.rows.rowsPerSection = {2, 6};
        screen.table->reloadRowsFrom(IndexPath(1, 3));
        QCOMPARE(screen.table->rectForRowAtIndexPath(IndexPath(1, 5)), QRectF(0, 338, 320, 44));
        QCOMPARE(screen.table->indexPathForRowAtPoint(QPointF(10, 340)), IndexPath(1, 5));
        QCOMPARE(screen.table->headerViewForSection(1), header.data());
        QVERIFY(screen.rows.headersAsked.isEmpty());
    }

    // With header heights 0, 30 and 0, only section 1 is asked for a view, and its 30 points push
    // row (1, 0) down to 2 * 44 + 30 = 118.
    void headerOfHeightZeroIsNotAskedFor()
    {
        Screen screen;
        screen.rows.rowsPerSection = {2, 2, 2};
        screen.rows.headerHeights = {0, 30, 0};
        screen.table->reloadData();
        QCOMPARE(screen.rows.headersAsked, QList<int>{1});
        QCOMPARE(screen.table->rectForRowAtIndexPath(IndexPath(1, 0)).top(), 2 * 44.0 + 30);
        QVERIFY(screen.table->headerViewForSection(1));
        QVERIFY(!screen.table->headerViewForSection(0));
    }

    // Two sections of 20 rows, each with a 30-point header. At offset 200, section 0's header is
    // pinned to the top of the visible area. When section 1's header comes within 10 points of the
    // top, it pushes section 0's header up so that header's bottom meets its top.
    void sectionHeaderFloatsOverItsRows()
    {
        Screen screen;
        screen.rows.rowsPerSection = {20, 20};
        screen.rows.headerHeights = {30, 30};
        screen.table->reloadData();
        screen.table->setContentOffset(QPointF(0, 200));
        QCOMPARE(kit::frameOf(screen.table->headerViewForSection(0)).top(), 200.0);
        // The second section's header pushes the first one up.
        const double second = screen.table->rectForHeaderInSection(1).top();
        screen.table->setContentOffset(QPointF(0, second - 10));
        QCOMPARE(kit::frameOf(screen.table->headerViewForSection(0)).bottom(), second);
        // A tap on a floating header selects nothing below it.
        screen.table->setContentOffset(QPointF(0, 200));
        // The click lands on the pinned header, so the row it covers is not selected.
        uitest::click(screen.table, QPointF(100, 10));
        QVERIFY(screen.rows.selected.isEmpty());
    }

    // Showing the window alone must load the data: the table reports 100 rows and has a cell for
    // row 0 without reloadData.
    void firstShowLoadsWithoutReload()
    {
        Screen screen; // never reloaded by hand
        QCOMPARE(screen.table->numberOfRowsInSection(0), 100);
        QVERIFY(screen.table->cellForRowAtIndexPath(IndexPath(0, 0)));
    }

    // A view added with addSubview is reparented to the content view. Cells that arrive later,
    // while scrolling by 200, must come before it in the child list, so the view stays drawn above
    // the rows.
    void viewsAddedToTheTableStayAboveItsRows()
    {
        Screen screen;
        auto *empty = new kit::View(QRectF(85, 300, 150, 21));
        screen.table->addSubview(empty);
        screen.table->reloadData();
        screen.table->setContentOffset(QPointF(0, 200)); // new rows come in
        QCOMPARE(empty->parentWidget(), screen.table->contentView());
        const auto children = screen.table->contentView()->children();
        // Qt paints later siblings over earlier ones, so every cell's index must be lower than the
        // added view's.
        const qsizetype label = children.indexOf(empty);
        for (TableViewCell *cell : screen.table->visibleCells())
            QVERIFY(children.indexOf(cell) < label);
    }
};

KAVEL_TEST(TableViewTest)
#include "tst_tableview.moc"
