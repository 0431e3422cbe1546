/*
 * Tests the pull-to-refresh and load-more controls of a table view, driven by mouse drags and the
 * wheel on virtual time. Rows supplies a set number of default cells, reusing them by identifier.
 * At each drag end it records whether the refresh control was refreshing at that moment. Screen
 * builds a shown 320×440 table with both controls attached and its rows loaded. Tests advance
 * virtual time so settling animations finish before they check the content offset.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/lists/TableView.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::IndexPath;
using kit::LoadMoreControl;
using kit::RefreshControl;
using kit::TableView;
using kit::TableViewCell;

namespace {

class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    int rows = 3;
    QList<bool> refreshingAtDragEnd;
    RefreshControl *refresh = nullptr;

    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(u"row"_s);
        // Dequeuing gives null when no cell is free, and a new one is made then.
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, u"row"_s);
    }
    void scrollViewDidEndDragging(kit::ScrollView *, bool) override
    {
        // Recorded inside the delegate call, so the test can tell whether the control had already
        // decided when the delegate heard of the drag's end.
        refreshingAtDragEnd << (refresh && refresh->isRefreshing());
    }
};

// A 320 × 440 list screen with both controls, on virtual time.
struct Screen {
    test::VirtualTime time;
    QWidget window;
    TableView *table;
    RefreshControl *refresh;
    LoadMoreControl *loadMore;
    Rows rows;

    explicit Screen(int rowCount)
    {
        rows.rows = rowCount;
        window.resize(320, 440);
        table = new TableView(QRectF(0, 0, 320, 440), &window);
        refresh = new RefreshControl(table);
        loadMore = new LoadMoreControl(table);
        rows.refresh = refresh;
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->reloadData();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class RefreshTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pullPastThresholdRefreshes_data()
    {
        QTest::addColumn<double>("pull");
        QTest::addColumn<bool>("refreshes");
        // The content follows the mouse at half speed past its top: 60 points take a 120-point pull.
        QTest::newRow("short pull") << 100.0 << false;
        // 130 points of pull move the content 65 points, just past the threshold.
        QTest::newRow("just past") << 130.0 << true;
        QTest::newRow("long pull") << 250.0 << true;
    }

    void pullPastThresholdRefreshes()
    {
        QFETCH(double, pull);
        QFETCH(bool, refreshes);
        Screen screen(3);
        QSignalSpy changed(screen.refresh, &RefreshControl::valueChanged);
        QSignalSpy triggered(screen.loadMore, &LoadMoreControl::triggered);

        uitest::drag(screen.table, QPointF(160, 50), QPointF(160, 50 + pull));
        QCOMPARE(changed.size(), refreshes ? 1 : 0);
        QCOMPARE(screen.refresh->isRefreshing(), refreshes);
        // The delegate hears the end of the drag after the control decided.
        QCOMPARE(screen.rows.refreshingAtDragEnd, QList<bool>{refreshes});
        QCOMPARE(triggered.size(), 0); // a pull down never loads more

        screen.time.advance(0.5);
        // A refresh holds the content down by the control's height so the control stays shown. A
        // short pull springs back to 0.
        QCOMPARE(screen.table->contentOffset().y(), refreshes ? -RefreshControl::kHeight : 0.0);
        if (!refreshes)
            return;
        // Ending the refresh lets the content go back to the top.
        screen.refresh->endRefreshing();
        screen.time.advance(0.5);
        QCOMPARE(screen.table->contentOffset().y(), 0.0);
        QVERIFY(!screen.refresh->isRefreshing());
    }

    void refreshingControlIgnoresFurtherPulls()
    {
        Screen screen(3);
        QSignalSpy changed(screen.refresh, &RefreshControl::valueChanged);
        uitest::drag(screen.table, QPointF(160, 50), QPointF(160, 300));
        screen.time.advance(0.5);
        // The second 250-point pull starts while the first refresh is still running and must not
        // fire again.
        uitest::drag(screen.table, QPointF(160, 50), QPointF(160, 300));
        QCOMPARE(changed.size(), 1);
    }

    void dragToBottomLoadsMoreOnce()
    {
        Screen screen(30); // 1320 points of rows under a 440-point view
        QSignalSpy triggered(screen.loadMore, &LoadMoreControl::triggered);

        // 300 points down from the top leaves the bottom far off, so nothing loads.
        uitest::drag(screen.table, QPointF(160, 400), QPointF(160, 100));
        QCOMPARE(triggered.size(), 0); // the middle of the list

        uitest::drag(screen.table, QPointF(160, 430), QPointF(160, 10));
        // Two drags carry the content to and past its end, yet load-more triggers only once.
        uitest::drag(screen.table, QPointF(160, 430), QPointF(160, 10));
        QCOMPARE(triggered.size(), 1);
        screen.time.advance(0.5);
        // The content settles at the largest offset, which includes the load-more control's
        // height, as switchedOffLoadMoreNeitherTriggersNorTakesSpace shows.
        QCOMPARE(screen.table->contentOffset().y(), screen.table->maximumContentOffset().y());
        QVERIFY(screen.loadMore->isAnimating());

        // While it loads, more drags at the bottom ask for nothing more.
        uitest::drag(screen.table, QPointF(160, 300), QPointF(160, 100));
        QCOMPARE(triggered.size(), 1);

        screen.loadMore->stopAnimating();
        // Once the host stops the animation, a drag at the bottom can trigger again.
        uitest::drag(screen.table, QPointF(160, 300), QPointF(160, 100));
        QCOMPARE(triggered.size(), 2);
    }

    void scrollingBackUpEndsAStuckLoad()
    {
        Screen screen(30);
        QSignalSpy triggered(screen.loadMore, &LoadMoreControl::triggered);
        // Starts near the bottom, so a single 200-point drag reaches the end.
        screen.table->setContentOffset(QPointF(0, 900));
        uitest::drag(screen.table, QPointF(160, 300), QPointF(160, 100));
        QCOMPARE(triggered.size(), 1);
        // The host never stopped it (its request failed); going back up and down again retries.
        uitest::drag(screen.table, QPointF(160, 100), QPointF(160, 400));
        // Scrolling back up stops the load on its own, without the host doing so.
        QCOMPARE(screen.loadMore->state(), LoadMoreControl::State::Stopped);
        uitest::drag(screen.table, QPointF(160, 400), QPointF(160, 50));
        QCOMPARE(triggered.size(), 2);
    }

    void wheelAtBottomLoadsMoreWhenTheWheelStops()
    {
        Screen screen(30);
        QSignalSpy triggered(screen.loadMore, &LoadMoreControl::triggered);
        QSignalSpy ended(screen.table, &kit::ScrollView::didEndDragging);
        // Thirty downward notches carry the content past its end.
        for (int i = 0; i < 30; ++i)
            uitest::wheel(screen.table, QPointF(160, 200), -120);
        // Nothing loads while the wheel keeps turning.
        QCOMPARE(triggered.size(), 0);
        // After 0.3 s without wheel events the table reports one end of dragging, and load-more
        // triggers then.
        screen.time.advance(0.3);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(triggered.size(), 1);
        screen.time.advance(0.5);
        QCOMPARE(screen.table->contentOffset().y(), screen.table->maximumContentOffset().y());
    }

    void switchedOffLoadMoreNeitherTriggersNorTakesSpace()
    {
        Screen screen(30);
        QSignalSpy triggered(screen.loadMore, &LoadMoreControl::triggered);
        const double withControl = screen.table->maximumContentOffset().y();
        screen.loadMore->setEnabled(false);
        // Disabling the control removes its height from the scrollable range.
        QCOMPARE(screen.table->maximumContentOffset().y(), withControl - LoadMoreControl::kHeight);
        screen.table->setContentOffset(QPointF(0, 900));
        uitest::drag(screen.table, QPointF(160, 300), QPointF(160, 100));
        QCOMPARE(triggered.size(), 0);
        screen.loadMore->setEnabled(true);
        uitest::drag(screen.table, QPointF(160, 300), QPointF(160, 100));
        QCOMPARE(triggered.size(), 1);
    }

    void animatedOffsetRunsOnTheClock()
    {
        Screen screen(30);
        QSignalSpy done(screen.table, &kit::ScrollView::didEndScrollingAnimation);
        screen.table->setContentOffset(QPointF(0, 500), true);
        // An animated offset moves nothing until the clock advances.
        QCOMPARE(screen.table->contentOffset().y(), 0.0);
        screen.time.advance(0.1);
        QVERIFY(screen.table->contentOffset().y() > 0 && screen.table->contentOffset().y() < 500);
        screen.time.advance(0.3);
        // The animation has finished by 0.4 s, reports its end once, and lands exactly on the
        // target.
        QCOMPARE(screen.table->contentOffset().y(), 500.0);
        QCOMPARE(done.size(), 1);
        screen.table->scrollToTop(true);
        screen.time.advance(0.5);
        QCOMPARE(screen.table->contentOffset().y(), 0.0);
    }

    void withoutBounceTheTopStaysPut()
    {
        Screen screen(30);
        screen.table->setBounces(false);
        QSignalSpy changed(screen.refresh, &RefreshControl::valueChanged);
        uitest::press(screen.table, QPointF(160, 50));
        uitest::moveTo(screen.table, QPointF(160, 150));
        uitest::moveTo(screen.table, QPointF(160, 250));
        // With bouncing off, pulling down at the top leaves the offset at 0, so the refresh
        // control never fires.
        QCOMPARE(screen.table->contentOffset().y(), 0.0);
        uitest::release(screen.table, QPointF(160, 250));
        QCOMPARE(changed.size(), 0);
    }
};

KAVEL_TEST(RefreshTest)
#include "tst_refresh.moc"
