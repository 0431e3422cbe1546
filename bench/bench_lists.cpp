/*
 * Times kit's TableView and CollectionView over 10,000 rows or items, both reloading data and
 * scrolling from top to bottom, with or without painting each step. Rows and Items are the data
 * sources. setUpGrid gives the grid two columns and a cell factory that counts into an int the
 * caller owns, while Rows counts its own new cells. The scroll rows check that fewer than 40 cells
 * were ever made, so cells must be reused while scrolling. The reload rows check that fewer than
 * 30 cells are visible afterward.
 */
#include "BenchMain.h"

#include "kit/lists/CollectionView.h"
#include "kit/lists/CollectionViewCell.h"
#include "kit/text/Label.h"
#include "kit/lists/TableView.h"
#include "kit/lists/TableViewCell.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QRectF kScreen(0, 0, 320, 568);
// Both lists register and dequeue under this one identifier.
const QString kCellId = u"cell"_s;

// Rows like a video list's: a title and a detail line, a header per section when there are several.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    Rows(int sections, int rows) : m_sections(sections), m_rows(rows) {}

    int numberOfSectionsInTableView(kit::TableView *) override { return m_sections; }
    int numberOfRowsInSection(kit::TableView *, int) override { return m_rows; }
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *table, const kit::IndexPath &indexPath) override
    {
        // A cell is created only when none is free to reuse, so cellsMade counts real creations,
        // not calls.
        auto *cell = table->dequeueReusableCellWithIdentifier(kCellId);
        if (!cell) {
            cell = new kit::TableViewCell(kit::TableViewCell::Style::Subtitle, kCellId);
            ++cellsMade;
        }
        cell->textLabel()->setText(u"深渊远征全流程解说：第%1章"_s.arg(indexPath.row));
        cell->detailTextLabel()->setText(u"星火解说·小鱼 · %1 次播放"_s.arg(indexPath.row * 37));
        return cell;
    }
    // Height 0 for a single section leaves the 10,000-row table without a header.
    double heightForHeaderInSection(kit::TableView *, int) override { return m_sections > 1 ? 22 : 0; }
    QWidget *viewForHeaderInSection(kit::TableView *, int section) override
    {
        auto *label = new kit::Label(QRectF(0, 0, 320, 22));
        label->setText(u"第%1组"_s.arg(section));
        return label;
    }

    int cellsMade = 0;

private:
    int m_sections;
    int m_rows;
};

class Items : public kit::CollectionViewDataSource {
public:
    explicit Items(int count) : m_count(count) {}

    int numberOfItemsInSection(kit::CollectionView *, int) override { return m_count; }
    // Depends on the factory registered by setUpGrid, whose only Label child is the title.
    kit::CollectionViewCell *cellForItemAtIndexPath(kit::CollectionView *view, const kit::IndexPath &indexPath) override
    {
        auto *cell = view->dequeueReusableCellWithReuseIdentifier(kCellId, indexPath);
        auto *title = cell->findChild<kit::Label *>();
        title->setText(u"暴走打野教学 %1"_s.arg(indexPath.item()));
        return cell;
    }

private:
    int m_count;
};

// A two-column grid of thumbnails with a title under each, as the video grids are.
void setUpGrid(kit::CollectionView &grid, int *cellsMade)
{
    // Two 150-wide items with insets and spacing of 5 take 5 + 150 + 5 + 150 + 5 = 315 of 320, so
    // each line holds two. Lines repeat every 120 + 10 = 130.
    auto &layout = grid.collectionViewLayout();
    layout.itemSize = QSizeF(150, 120);
    layout.sectionInset = QMarginsF(5, 5, 5, 5);
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 10;
    // The layout fields are set directly, so the layout is invalidated to pick them up.
    grid.invalidateLayout();
    // The counter pointer is captured, so the caller's int must outlive the grid.
    grid.registerCell(kCellId, [cellsMade] {
        auto *cell = new kit::CollectionViewCell;
        new kit::Label(QRectF(0, 95, 150, 25), cell);
        ++*cellsMade;
        return cell;
    });
}

// Steps through the whole content from the top, as a finger or a wheel would; returns the most
// cells that were ever on screen at once. Painting renders the list into an image of the screen at
// every step, so each step really draws what is on screen (a window that is not exposed draws
// nothing on repaint()).
template <class List, class Count>
int scrollThrough(List &list, double step, bool paint, Count visibleCount)
{
    int most = 0;
    // One frame the list's size is reused for every step instead of being allocated per render.
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    const double bottom = list.maximumContentOffset().y();
    // Offsets run from 0 to the maximum inclusive. If the maximum isn't a multiple of step, the
    // last offset short of it is the final one.
    for (double y = 0; y <= bottom; y += step) {
        list.setContentOffset(QPointF(0, y));
        if (paint)
            list.render(&frame);
        most = std::max(most, visibleCount());
    }
    return most;
}

} // namespace

class ListsBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void tableReloadData_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("rows");
        QTest::newRow("10000 rows") << 1 << 10000;
        QTest::newRow("100 sections of 100 rows") << 100 << 100;
    }

    void tableReloadData()
    {
        QFETCH(int, sections);
        QFETCH(int, rows);
        Rows source(sections, rows);
        kit::TableView table(kScreen);
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.show();
        // Only the reload is timed; the visible-cell check runs once afterward.
        QBENCHMARK {
            table.reloadData();
        }
        QVERIFY(table.visibleCells().size() < 30);
    }

    void tableScroll_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("paint");
        QTest::newRow("10000 rows, layout") << 1 << false;
        QTest::newRow("10000 rows, layout and paint") << 1 << true;
        QTest::newRow("100 sections of 100 rows, layout") << 100 << false;
    }

    // Down the whole list in steps of a row, 10,000 steps per iteration.
    void tableScroll()
    {
        QFETCH(int, sections);
        QFETCH(bool, paint);
        // Keeps 10,000 rows in total: 1 × 10,000 or 100 × 100.
        Rows source(sections, 10000 / sections);
        kit::TableView table(kScreen);
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.show();
        table.reloadData();
        int most = 0;
        // most holds the figure from the last iteration only.
        QBENCHMARK {
            most = scrollThrough(table, table.rowHeight(), paint,
                                 [&table] { return int(table.visibleCells().size()); });
        }
        qInfo("rows: %d, cells made: %d, most cells on screen at once: %d", 10000, source.cellsMade, most);
        QVERIFY(source.cellsMade < 40);
    }

    void collectionReloadData()
    {
        Items source(10000);
        int cellsMade = 0;
        kit::CollectionView grid(kScreen);
        setUpGrid(grid, &cellsMade);
        grid.setDataSource(&source);
        grid.show();
        QBENCHMARK {
            grid.reloadData();
        }
        QVERIFY(grid.visibleCells().size() < 30);
    }

    void collectionScroll_data()
    {
        QTest::addColumn<bool>("paint");
        QTest::newRow("10000 items, layout") << false;
        QTest::newRow("10000 items, layout and paint") << true;
    }

    // Down the whole grid in steps of a line of two items, 5,000 steps per iteration.
    void collectionScroll()
    {
        QFETCH(bool, paint);
        Items source(10000);
        int cellsMade = 0;
        kit::CollectionView grid(kScreen);
        setUpGrid(grid, &cellsMade);
        grid.setDataSource(&source);
        grid.show();
        grid.reloadData();
        int most = 0;
        QBENCHMARK {
            most = scrollThrough(grid, 130, paint, [&grid] { return int(grid.visibleCells().size()); });
        }
        qInfo("items: %d, cells made: %d, most cells on screen at once: %d", 10000, cellsMade, most);
        QVERIFY(cellsMade < 40);
    }
};

KAVEL_BENCH_MAIN(ListsBenchmark)
#include "bench_lists.moc"
