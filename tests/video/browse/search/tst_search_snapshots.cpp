#include "SearchFixture.h"

#include "kit/core/Bundle.h"
#include "kit/lists/CollectionView.h"
#include "video/api/WatchHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace searchtest;

// Pictures of the search screen, its results and the watch history with the sample site's data,
// saved next to the test program (search.png, search-results.png, history.png and
// history-delete.png) for a look.
class SearchSnapshotsTest : public QObject {
    Q_OBJECT
private:
    static QString pathOf(const QString &name)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(name);
    }

    // Waits until the first cards show their covers from the site.
    static void waitForCovers(VideoListViewController *grid, int cards)
    {
        const qint64 placeholder = kit::Bundle::mainBundle().image(u"videoBackImage.png"_s).cacheKey();
        for (int i = 0; i < std::min<int>(cards, grid->dataArray().size()); ++i) {
            auto *cell = qobject_cast<VideoCollectionCell *>(grid->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, i)));
            QVERIFY(cell);
            QTRY_VERIFY(cell->imageView()->image().cacheKey() != placeholder);
        }
    }

private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void snapshots()
    {
        Stage s([](test::TestSite &) { storeKeywords({u"跑酷"_s, u"机甲大叔"_s, u"R&B"_s}); });
        SearchViewController *search = s.openSearch();
        QVERIFY(search);
        QVERIFY(s.shell->window.snapshot(pathOf(u"search.png"_s)));

        s.type(search->SearchContent(), u"深渊远征"_s);
        s.tap(search->SearchButton());
        SearchDetallViewController *results = s.results();
        QVERIFY(results);
        waitForCovers(results->videoListController(), 4);
        s.shell->time.advance(3);
        QVERIFY(s.shell->window.snapshot(pathOf(u"search-results.png"_s)));

        // Watched: the first results, as the play screen stores their details.
        for (const QVariant &card : results->dataArray().mid(0, 4))
            WatchHistory::append(kit::mapValue(card));
        s.nav()->popToRootViewController(false);
        s.shell->time.advance(1);
        HistoryViewController *history = s.openHistory();
        QVERIFY(history);
        waitForCovers(history->videoList(), 4);
        s.shell->time.advance(3);
        QVERIFY(s.shell->window.snapshot(pathOf(u"history.png"_s)));
        s.tap(history->buttonSearch());
        s.shell->time.advance(1);
        QVERIFY(s.shell->window.snapshot(pathOf(u"history-delete.png"_s)));
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SearchSnapshotsTest)
#include "tst_search_snapshots.moc"
