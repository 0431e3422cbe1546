/*
 * Drives the watch history screen through the Stage fixture. Each test first stores entries,
 * either with WatchHistory::append or by writing the VideoList cache key directly in the Stage
 * setup callback, then opens the screen. It then checks the grid, the delete button and the delete
 * confirmation panel. detail builds one stored video record, and watch appends one record per id
 * in order. Screen changes and panel fades are checked only after the shell's virtual clock has
 * been advanced.
 */
#include "SearchFixture.h"

#include "kit/lists/CollectionView.h"
#include "video/api/WatchHistory.h"

#include <optional>

using namespace searchtest;

namespace {

// Only id and title vary between calls; every other field is the same fixed sample data.
QVariantMap detail(const QString &id, const QString &title)
{
    return {{u"id"_s, id}, {u"title"_s, title}, {u"game"_s, u"星火远征"_s}, {u"gameid"_s, u"1"_s},
            {u"click"_s, 1024}, {u"nickname"_s, u"星火解说·小鱼"_s}, {u"bid"_s, u"30001"_s}};
}

// Appends in the given order, so the last id becomes the newest entry: watching A, B, C puts C
// first on screen.
void watch(const QStringList &videos)
{
    for (const QString &id : videos)
        WatchHistory::append(detail(id, u"视频 "_s + id));
}

} // namespace

// The watch history screen, opened from the home tab's bar.
class HistoryScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void listsTheVideosNewestFirst()
    {
        Stage s([](test::TestSite &) { watch({u"A"_s, u"B"_s, u"C"_s}); });
        HistoryViewController *history = s.openHistory();
        QVERIFY(history);
        // The history screen is pushed with the bottom bar hidden.
        QVERIFY(s.nav()->hidesBottomBar());
        QCOMPARE(history->label()->text(), u"观看历史"_s);
        VideoListViewController *grid = history->videoList();
        // The list is newest first: A, B, C watched in that order show as C, B, A.
        QCOMPARE(ids(grid->dataArray()), (QStringList{u"C"_s, u"B"_s, u"A"_s}));
        QVERIFY(!grid->view()->isHidden());
        // The grid fills the screen's bounds, starting at the origin.
        QCOMPARE(grid->view()->frame(), QRectF(QPointF(0, 0), history->view()->bounds().size()));
        // With stored entries present, buttonSearch can be tapped.
        QVERIFY(history->buttonSearch()->isEnabled());
        // No pull-to-refresh, no load-more, no carousel or pinned rows.
        QVERIFY(!grid->refreshC());
        QVERIFY(!grid->collectionView()->loadMoreControl());
        QCOMPARE(grid->collectionView()->layoutFrameForHeader(0).height(), 0.0);
        // The first cell shows the title of the newest video.
        QCOMPARE(qobject_cast<VideoCollectionCell *>(grid->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, 0)))
                     ->titleLable()->text(),
                 u"视频 C"_s);
    }

    // The history screen stays alive under a pushed screen, and A is watched again while it is
    // hidden. The list shown after the pop proves the screen reads storage again on each
    // appearance instead of keeping its first list.
    void everyAppearanceReadsItAgain()
    {
        Stage s([](test::TestSite &) { watch({u"A"_s, u"B"_s, u"C"_s}); });
        HistoryViewController *history = s.openHistory();
        s.nav()->pushViewController(new kit::ViewController, false);
        s.shell->time.advance(1);
        watch({u"A"_s});
        s.nav()->popViewController(false);
        s.shell->time.advance(1);
        // A moves to the front instead of showing twice, giving A, C, B.
        QCOMPARE(ids(history->videoList()->dataArray()), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
    }

    void aCardOpensThePlayScreen()
    {
        Stage s([](test::TestSite &) { watch({u"50001"_s, u"50002"_s}); });
        HistoryViewController *history = s.openHistory();
        // Taps inside the first card, which holds the newest entry, 50002.
        QTest::mouseClick(history->videoList()->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, 0)),
                          Qt::LeftButton, {}, QPoint(72, 45));
        s.shell->time.advance(1);
        // The play screen is presented from the drawer, wrapped in a navigation controller.
        auto *wrapper = qobject_cast<kit::NavigationController *>(s.shell->drawer->presentedViewController());
        QVERIFY(wrapper);
        const VideoArguments *play = test::argumentsOf(wrapper->topViewController(), scenes::MyVideoPlayController);
        QVERIFY(play);
        QCOMPARE(play->videoID, u"50002"_s);
    }

    // With nothing to show the grid is hidden and delete cannot be tapped.
    void noHistory_data()
    {
        // Each value is written as it stands under the VideoList cache key. None of them is a list
        // holding a dictionary.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("none") << QVariant();
        QTest::newRow("empty") << QVariant(QVariantList{});
        QTest::newRow("a text") << QVariant(u"junk"_s);
        QTest::newRow("a dictionary") << QVariant(QVariantMap{{u"id"_s, u"1"_s}});
        // A list with no dictionary in it counts as no history.
        QTest::newRow("no dictionaries") << QVariant(QVariantList{u"1"_s, 2});
    }

    void noHistory()
    {
        QFETCH(QVariant, stored);
        // The VideoList key is where the history lives; the confirm-delete test checks that this
        // key is removed.
        Stage s([stored](test::TestSite &) { kit::ObjectCache::shared().setObject(stored, u"VideoList"_s); });
        HistoryViewController *history = s.openHistory();
        QVERIFY(history);
        QVERIFY(history->videoList()->view()->isHidden());
        QVERIFY(!history->buttonSearch()->isEnabled());
        QVERIFY(history->deleteAlertBg()->isHidden());
    }

    void entriesThatAreNoVideoAreLeftOut()
    {
        Stage s([](test::TestSite &) {
            // The non-dictionary entry is dropped, and the rest are still shown newest first.
            kit::ObjectCache::shared().setObject(QVariantList{detail(u"A"_s, u"a"_s), u"junk"_s, detail(u"B"_s, u"b"_s)},
                                                 u"VideoList"_s);
        });
        HistoryViewController *history = s.openHistory();
        QCOMPARE(ids(history->videoList()->dataArray()), (QStringList{u"B"_s, u"A"_s}));
    }

    void cancellingTheDeleteKeepsEverything()
    {
        Stage s([](test::TestSite &) { watch({u"A"_s, u"B"_s}); });
        HistoryViewController *history = s.openHistory();
        // Records how many animations were committed so far, so only those caused by the tap are
        // compared.
        const qsizetype animationsBefore = kit::Animation::committedNames().size();
        s.tap(history->buttonSearch());
        s.shell->time.advance(1);
        QVERIFY(!history->deleteAlertBg()->isHidden());
        QCOMPARE(history->deleteAlertView()->alpha(), 1.0);
        // Opening the panel commits exactly one animation, alertGo.
        QCOMPARE(kit::Animation::committedNames().mid(animationsBefore), QStringList{u"alertGo"_s});

        s.tap(history->deleteCancelButton());
        s.shell->time.advance(1);
        QVERIFY(history->deleteAlertBg()->isHidden());
        QCOMPARE(history->deleteAlertView()->alpha(), 0.0);
        QCOMPARE(ids(history->videoList()->dataArray()), (QStringList{u"B"_s, u"A"_s}));
        QVERIFY(history->buttonSearch()->isEnabled());

        // The faded panel lies over the grid but takes no taps: where its clear button was, the
        // card is hit, and the history stays.
        const QPoint sure = history->deleteSureButton()->mapTo(history->view(), QPoint(20, 20));
        // At that point the hit test no longer finds the sure button.
        QVERIFY(history->view()->childAt(sure) != history->deleteSureButton());
        uitest::click(history->view(), QPointF(sure));
        s.shell->time.advance(1);
        // Both stored entries survive the tap.
        QCOMPARE(WatchHistory::entries().size(), 2);
    }

    void confirmingTheDeleteEmptiesTheList()
    {
        Stage s([](test::TestSite &) { watch({u"A"_s, u"B"_s}); });
        HistoryViewController *history = s.openHistory();
        s.tap(history->buttonSearch());
        s.shell->time.advance(1);
        // The list empties and the cache key goes away at once, before time advances; only the
        // panel's fade waits for the clock.
        s.tap(history->deleteSureButton());
        QVERIFY(history->videoList()->view()->isHidden());
        QVERIFY(!history->buttonSearch()->isEnabled());
        QVERIFY(!kit::ObjectCache::shared().containsKey(u"VideoList"_s));
        s.shell->time.advance(1);
        QVERIFY(history->deleteAlertBg()->isHidden());
        QCOMPARE(history->deleteAlertView()->alpha(), 0.0);
    }

    void goingBackShowsTheGetCoinsViewAgain()
    {
        // In this stage the get-coins view is present: it is hidden while the history is open.
        Stage s({}, true);
        HistoryViewController *history = s.openHistory();
        QVERIFY(s.getCoinsView()->isHidden());
        const qsizetype animationsBefore = kit::Animation::committedNames().size();
        s.tap(history->buttonleft());
        s.shell->time.advance(1);
        // buttonleft goes back to the home screen, and the showJFQ_BUTTON animation brings the
        // get-coins view back.
        QCOMPARE(s.top(), s.home);
        QVERIFY(kit::Animation::committedNames().mid(animationsBefore).contains(u"showJFQ_BUTTON"_s));
        QVERIFY(!s.getCoinsView()->isHidden());
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(HistoryScreenTest)
#include "tst_watch_history_screen.moc"

