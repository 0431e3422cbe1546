/*
 * Tests the collection view's flow layout, how it makes and reuses cells while scrolling, when it
 * asks for headers, how items get selected, and the order in which a cell's colour, selection
 * background and content are drawn. Grid is both data source and delegate. It counts the cells
 * made and the headers asked for, and records selections and button taps. Screen builds a shown
 * 320×500 grid with 10-point section insets, a counting cell factory and a header class, so each
 * test starts with reloadData. The layout test calls the static flow layout directly, with no
 * widget.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/lists/CollectionView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::CollectionView;
using kit::CollectionViewCell;
using kit::IndexPath;

namespace {

// A cell with a button at (10, 150) in its content view, so a click higher up hits the cell rather
// than the button. Its selected background is a light colour.
class CardCell : public CollectionViewCell {
    Q_OBJECT
public:
    CardCell()
    {
        button = new QPushButton(u"game"_s, contentView());
        button->setGeometry(10, 150, 80, 30);
        auto *selected = new kit::View;
        selected->setBackgroundColor(QColor(255, 237, 176));
        setSelectedBackgroundView(selected);
    }
    QPushButton *button;
    // The item this cell was last handed, or -1 before any.
    int shows = -1;
};

class Grid : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    int items = 40;
    QSizeF header{0, 0};
    int cellsMade = 0;
    int headersAsked = 0;
    QList<IndexPath> selected;
    QList<int> buttonTaps;

    int numberOfItemsInSection(CollectionView *, int) override { return items; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        auto *cell = view->dequeueReusableCell<CardCell>(u"VideoCollectionCell"_s, path);
        cell->shows = path.item();
        const int item = path.item();
        // The connection is scoped to the cell's reuse context.
        // reusedCellKeepsNoActionOfItsEarlierItem expects a tap on a reused cell to record only
        // its current item, so connections made for an earlier item must not fire.
        QObject::connect(cell->button, &QPushButton::clicked, cell->reuseContext(), [this, item] { buttonTaps << item; });
        return cell;
    }
    kit::CollectionReusableView *viewForSupplementaryElementOfKind(CollectionView *view, const QString &kind,
                                                                   const IndexPath &path) override
    {
        // Counted so tests can check that a zero-size header is never requested and that each
        // reload asks again.
        ++headersAsked;
        return view->dequeueReusableSupplementaryViewOfKind(kind, u"CollectionHeaderView"_s, path);
    }
    std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView *, const IndexPath &) override { return QSizeF(144, 196); }
    // Starts as 0×0, which means no header until a test sets a size.
    std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView *, int) override { return header; }
    void didSelectItemAtIndexPath(CollectionView *, const IndexPath &path) override { selected << path; }
};

struct Screen {
    QWidget window;
    CollectionView *grid;
    Grid data;

    Screen()
    {
        window.resize(320, 500);
        grid = new CollectionView(QRectF(0, 0, 320, 500), &window);
        grid->collectionViewLayout().sectionInset = QMarginsF(10, 10, 10, 10);
        // Every new cell goes through this factory, so cellsMade tells created cells apart from
        // reused ones.
        grid->registerCell(u"VideoCollectionCell"_s, [this] {
            ++data.cellsMade;
            return new CardCell;
        });
        grid->registerSupplementaryClass<kit::CollectionReusableView>(CollectionView::elementKindSectionHeader(),
                                                                       u"CollectionHeaderView"_s);
        grid->setDataSource(&data);
        grid->setDelegate(&data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class CollectionViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flowLayoutFillsLines_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QSizeF>("header");
        QTest::addColumn<int>("item");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<double>("contentHeight");
        // Two 144-point items share a 300-point line: the spare width goes between them.
        QTest::newRow("first") << 4 << QSizeF() << 0 << QRectF(10, 10, 144, 196) << 10 + 196 + 10 + 196 + 10.0;
        // The second item sits against the right inset: 320 - 10 - 144 = 166, leaving a 12-point
        // gap after the first item ends at 154.
        QTest::newRow("second") << 4 << QSizeF() << 1 << QRectF(166, 10, 144, 196) << 10 + 196 + 10 + 196 + 10.0;
        // The next line starts 10 points below the first: 10 + 196 + 10 = 216. The content height
        // is 216 + 196 + 10 = 422.
        QTest::newRow("next line") << 4 << QSizeF() << 2 << QRectF(10, 216, 144, 196) << 422.0;
        // A single item on the last line is centred rather than left-aligned: (320 - 144) / 2 =
        // 88.
        QTest::newRow("lone item centred") << 3 << QSizeF() << 2 << QRectF(88, 216, 144, 196) << 422.0;
        // The header fills y 0–145 outside the inset, so the first item sits at 145 + 10 = 155.
        // The content height is 145 + 10 + 196 + 10 = 361.
        QTest::newRow("under a header") << 2 << QSizeF(320, 145) << 0 << QRectF(10, 155, 144, 196) << 145 + 216.0;
    }

    void flowLayoutFillsLines()
    {
        QFETCH(int, items);
        QFETCH(QSizeF, header);
        QFETCH(int, item);
        QFETCH(QRectF, frame);
        QFETCH(double, contentHeight);
        kit::CollectionViewFlowLayout::SectionInput section;
        section.itemCount = items;
        section.headerSize = header;
        section.inset = QMarginsF(10, 10, 10, 10);
        section.itemSize = [](int) { return QSizeF(144, 196); };
        const auto result = kit::CollectionViewFlowLayout::layout({section}, 320);
        QCOMPARE(result.sections[0].items[size_t(item)], frame);
        QCOMPARE(result.contentHeight, contentHeight);
        // The header rectangle is empty exactly when the header has no height.
        QCOMPARE(result.sections[0].header.isEmpty(), header.height() <= 0);
    }

    void headerOfSizeZeroIsNotAskedFor()
    {
        Screen screen;
        screen.grid->reloadData();
        QCOMPARE(screen.data.headersAsked, 0);
        QVERIFY(!screen.grid->supplementaryViewForElementKind(CollectionView::elementKindSectionHeader(), IndexPath(0, 0)));

        screen.data.header = QSizeF(320, 145);
        screen.grid->reloadData();
        QCOMPARE(screen.data.headersAsked, 1);
        auto *header = screen.grid->supplementaryViewForElementKind(CollectionView::elementKindSectionHeader(), IndexPath(0, 0));
        QVERIFY(header);
        // The header spans the full width at the top, ignoring the section inset.
        QCOMPARE(header->frame(), QRectF(0, 0, 320, 145));
        // Every reload builds the header again.
        screen.grid->reloadData();
        QCOMPARE(screen.data.headersAsked, 2);
    }

    void onlyItemsOnScreenHaveCellsAndScrolledOffOnesAreReused()
    {
        Screen screen;
        screen.grid->reloadData();
        QVERIFY(screen.grid->cellForItemAtIndexPath(IndexPath(0, 0)));
        QVERIFY(!screen.grid->cellForItemAtIndexPath(IndexPath(0, 30)));
        const int madeAtStart = screen.data.cellsMade;
        // Scrolls in 103-point steps, so the last offset is 1957. Each step lets cells that left
        // the view return to the pool.
        for (double y = 0; y <= 2000; y += 103)
            screen.grid->setContentOffset(QPointF(0, y));
        QVERIFY(!screen.grid->cellForItemAtIndexPath(IndexPath(0, 0)));
        auto *cell = static_cast<CardCell *>(screen.grid->cellForItemAtIndexPath(IndexPath(0, 21)));
        QVERIFY(cell);
        QCOMPARE(cell->shows, 21);
        QCOMPARE(screen.grid->indexPathForCell(cell), IndexPath(0, 21));
        // At most four cells beyond the first screen's are created; the rest come from reuse.
        QVERIFY2(screen.data.cellsMade <= madeAtStart + 4, qPrintable(QString::number(screen.data.cellsMade)));
        // After each step the cells in the pool are hidden and those showing an item are not.
        const QList<CardCell *> made = screen.grid->findChildren<CardCell *>();
        // The number of CardCell children equals the number of factory calls, so no cell was
        // destroyed and none was made elsewhere.
        QCOMPARE(made.size(), screen.data.cellsMade);
        for (CardCell *card : made)
            QCOMPARE(card->isHidden(), !screen.grid->indexPathForCell(card).isValid());
    }

    void reusedCellKeepsNoActionOfItsEarlierItem()
    {
        Screen screen;
        screen.grid->reloadData();
        const auto first = screen.grid->visibleCells();
        screen.grid->setContentOffset(QPointF(0, 2000));
        // A cell fully on screen now that showed one of the first items before.
        CardCell *cell = nullptr;
        // Picks a cell that was also visible at offset 0, so it must have been reused for another
        // item.
        for (CollectionViewCell *visible : screen.grid->visibleCells())
            if (first.contains(visible)
                && screen.grid->visibleContentRect().contains(screen.grid->layoutFrameForItem(screen.grid->indexPathForCell(visible))))
                cell = static_cast<CardCell *>(visible);
        QVERIFY(cell);
        const IndexPath now = screen.grid->indexPathForCell(cell);
        QCOMPARE(cell->shows, now.item());
        uitest::click(cell->button, QPointF(5, 5));
        QCOMPARE(screen.data.buttonTaps, QList<int>{now.item()});
        // A tap on the button reaches the button only and does not select the item.
        QVERIFY(screen.data.selected.isEmpty());
    }

    void clickSelectsItem()
    {
        Screen screen;
        screen.grid->reloadData();
        QSignalSpy spy(screen.grid, &CollectionView::didSelectItem);
        // Item 1 spans x 166–310 and y 10–206. Its button lies at y 160–190, so y = 60 hits the
        // cell itself.
        uitest::click(screen.grid, QPointF(240, 60)); // item 1, away from its button
        QCOMPARE(screen.data.selected, QList<IndexPath>{IndexPath(0, 1)});
        QCOMPARE(spy.size(), 1);
        QCOMPARE(screen.grid->indexPathsForSelectedItems(), QList<IndexPath>{IndexPath(0, 1)});
        auto *cell = screen.grid->cellForItemAtIndexPath(IndexPath(0, 1));
        QVERIFY(cell->isSelected());
        QVERIFY(cell->selectedBackgroundView()->isVisible());

        // The selection is cleared at once, even with animation requested.
        screen.grid->deselectItemAtIndexPath(IndexPath(0, 1), true);
        QVERIFY(!cell->isSelected());
        QVERIFY(screen.grid->indexPathsForSelectedItems().isEmpty());

        // Between the items there is nothing to select.
        uitest::click(screen.grid, QPointF(160, 60));
        QCOMPARE(screen.data.selected.size(), 1);
    }

    // The cell's colour is painted by its content view while nothing lies between them; a shown
    // selection still shows over the colour and under the content.
    void cellColourAndSelectionShowInTurn()
    {
        QWidget window;
        window.resize(200, 200);
        auto *cell = new kit::CollectionViewCell(&window);
        kit::setFrame(cell, QRectF(0, 0, 100, 100));
        cell->setBackgroundColor(Qt::white);
        auto *selected = new kit::View;
        selected->setBackgroundColor(Qt::yellow);
        cell->setSelectedBackgroundView(selected);
        auto *mark = new kit::View(QRectF(0, 0, 10, 10), cell->contentView());
        mark->setBackgroundColor(Qt::blue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Grabs the window again on each call, so every check sees the current selection state.
        auto colourAt = [&](int x, int y) { return window.grab().toImage().pixelColor(x, y); };
        QCOMPARE(colourAt(50, 50), QColor(Qt::white));
        QCOMPARE(colourAt(5, 5), QColor(Qt::blue));
        cell->setSelected(true);
        // The selected background covers the cell's white, while the blue mark in the content view
        // stays on top.
        QCOMPARE(colourAt(50, 50), QColor(Qt::yellow));
        QCOMPARE(colourAt(5, 5), QColor(Qt::blue));
        cell->setSelected(false);
        QCOMPARE(colourAt(50, 50), QColor(Qt::white));
    }
};

KAVEL_TEST(CollectionViewTest)
#include "tst_collectionview.moc"
