/*
 * Exercises the results screen against the sample site. It checks how a keyword is escaped into
 * the search target, what the count title and the video list show, paging by pulling at the
 * bottom, failures, searching again in place and dropping a stale reply. The search helper opens
 * the search screen, types the keyword and taps search, then returns the results screen or null.
 * loadMore scrolls the grid to its end, drags upward to trigger the next page and waits until
 * loading stops. The tests check requests both through searchTargets and through the site's own
 * request log.
 */
#include "SearchFixture.h"

#include "kit/lists/CollectionView.h"
#include "kit/lists/LoadMoreControl.h"

#include <optional>

using namespace searchtest;

// The results screen against the sample site's search: what it asks for, what it shows, paging.
class SearchResultsTest : public QObject {
    Q_OBJECT
private:
    // The search screen, then the results of a typed keyword.
    static SearchDetallViewController *search(Stage &s, const QString &keyword)
    {
        SearchViewController *screen = s.openSearch();
        // Returns null when the search screen did not open, so each caller's QVERIFY fails instead
        // of dereferencing it.
        if (!screen)
            return nullptr;
        s.type(screen->SearchContent(), keyword);
        s.tap(screen->SearchButton());
        return s.results();
    }

    static void loadMore(Stage &s, SearchDetallViewController *results)
    {
        kit::CollectionView *grid = results->videoListController()->collectionView();
        // Jumping to the maximum offset puts the grid at its bottom, where the 200-pixel upward
        // drag in 10 steps pulls for more.
        grid->setContentOffset(grid->maximumContentOffset());
        // Advancing by zero lets work already due run before the drag starts.
        s.shell->time.advance(0);
        uitest::drag(grid, QPointF(160, 350), QPointF(160, 150), 10);
        s.shell->time.advance(0);
        QTRY_VERIFY(!results->isLoading());
    }

private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    // Every keyword travels as one escaped component of the path, and the site reads it back.
    void keywordsReachTheSiteWhole_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("hits");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("Chinese") << u"深渊远征"_s << u"%E6%B7%B1%E6%B8%8A%E8%BF%9C%E5%BE%81"_s << u"6"_s
                                 << QStringList{u"51037"_s, u"51046"_s};
        QTest::newRow("words") << u"小明 方块"_s << u"%E5%B0%8F%E6%98%8E%20%E6%96%B9%E5%9D%97"_s << u"2"_s
                               << QStringList{u"51013"_s, u"51039"_s};
        QTest::newRow("slash") << u"盟军/苏军"_s << u"%E7%9B%9F%E5%86%9B%2F%E8%8B%8F%E5%86%9B"_s << u"1"_s
                               << QStringList{u"52001"_s};
        // Reserved characters such as &, #, + and % are escaped, while underscore and dash stay as
        // they are, as the rows below show.
        QTest::newRow("ampersand") << u"R&B"_s << u"R%26B"_s << u"1"_s << QStringList{u"52002"_s};
        QTest::newRow("hash") << u"#1"_s << u"%231"_s << u"1"_s << QStringList{u"52001"_s};
        QTest::newRow("underscore and dash") << u"编辑器_新手教程-第一课"_s
                                             << u"%E7%BC%96%E8%BE%91%E5%99%A8_%E6%96%B0%E6%89%8B%E6%95%99%E7%A8%8B-%E7%AC%AC%E4%B8%80%E8%AF%BE"_s
                                             << u"1"_s << QStringList{u"52003"_s};
        QTest::newRow("uploader with a dash") << u"Red-Alert"_s << u"Red-Alert"_s << u"2"_s
                                              << QStringList{u"52004"_s, u"52003"_s};
        QTest::newRow("plus") << u"小明+战队"_s << u"%E5%B0%8F%E6%98%8E%2B%E6%88%98%E9%98%9F"_s << u"3"_s
                              << QStringList{u"51013"_s, u"51039"_s, u"50003"_s};
        QTest::newRow("percent") << u"100%"_s << u"100%25"_s << u"1"_s << QStringList{u"52003"_s};
        // A keyword shaped like a page segment goes out unchanged and is still read as the
        // keyword, giving no hits.
        QTest::newRow("a page segment of its own") << u"x_page-9"_s << u"x_page-9"_s << u"0"_s << QStringList{};
        // Dots stay, while slash, question mark and hash are escaped, so the keyword cannot leave
        // its path component.
        QTest::newRow("a path of its own") << u"../x?y#z"_s << u"..%2Fx%3Fy%23z"_s << u"0"_s << QStringList{};
        QTest::newRow("no hits") << u"王者 荣耀"_s << u"%E7%8E%8B%E8%80%85%20%E8%8D%A3%E8%80%80"_s << u"0"_s
                                 << QStringList{};
    }

    void keywordsReachTheSiteWhole()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, sent);
        QFETCH(QString, hits);
        QFETCH(QStringList, first);
        Stage s;
        SearchDetallViewController *results = search(s, keyword);
        QVERIFY(results);
        QCOMPARE(s.searchTargets(), QStringList{searchTarget(sent, 1)});
        // The site decoded the keyword back from the one component.
        QCOMPARE(s.site.requests(u"/api/search_key-%1_appver-i1.0_page-1.html"_s.arg(keyword)).size(), 1);
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到%1个作品"_s.arg(hits));
        QCOMPARE(ids(results->dataArray()).mid(0, first.size()), first);
        // The list controller holds the same ids, in the same order, as the screen's data.
        QCOMPARE(ids(results->videoListController()->dataArray()), ids(results->dataArray()));
        // With no hits, the screen shows the end-of-list toast.
        if (first.isEmpty())
            QCOMPARE(sitetest::toastTexts(results->view()), QStringList{u"到底了！"_s});
    }

    void loadMorePagesOnUntilTheEnd()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"星火远征"_s);
        QVERIFY(results);
        // Thirteen hits: the first reply brings ten, and page already points at the next page to
        // ask for, which is 2.
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到13个作品"_s);
        QCOMPARE(results->dataArray().size(), 10);
        QCOMPARE(results->page(), 2);
        // The results list has no refreshC.
        QVERIFY(!results->videoListController()->refreshC());

        loadMore(s, results);
        // Page 2 brings the last three, for thirteen in all, and page moves on to 3.
        QCOMPARE(results->dataArray().size(), 13);
        QCOMPARE(results->page(), 3);
        QCOMPARE(ids(results->dataArray()).mid(0, 3), (QStringList{u"51015"_s, u"51006"_s, u"51037"_s}));

        loadMore(s, results);
        // Page 3 brings nothing, so the count and page stay the same and the end-of-list toast
        // shows, even though the third target was still requested.
        QCOMPARE(results->dataArray().size(), 13);
        QCOMPARE(results->page(), 3);
        QVERIFY(sitetest::toastTexts(results->view()).contains(u"到底了！"_s));
        QCOMPARE(s.searchTargets(),
                 (QStringList{searchTarget(u"%E6%98%9F%E7%81%AB%E8%BF%9C%E5%BE%81"_s, 1),
                              searchTarget(u"%E6%98%9F%E7%81%AB%E8%BF%9C%E5%BE%81"_s, 2),
                              searchTarget(u"%E6%98%9F%E7%81%AB%E8%BF%9C%E5%BE%81"_s, 3)}));
    }

    void aFailedPageKeepsWhatIsShown()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"星火远征"_s);
        QVERIFY(results);
        // Only page 2 fails with a 500, after page 1 has loaded.
        s.site.failWith(searchTarget(u"星火远征"_s, 2), 500);
        loadMore(s, results);
        // The failure keeps the ten items and leaves page at 2, so the same page is asked for next
        // time.
        QCOMPARE(results->dataArray().size(), 10);
        QCOMPARE(results->page(), 2);
        QVERIFY(!results->HUD()->isShown());
        QTRY_VERIFY(sitetest::toastTexts(results->view()).contains(u"加载失败"_s));

        // The spinner stopped with the failure, so the next pull at the bottom asks again.
        kit::LoadMoreControl *spinner = results->videoListController()->collectionView()->loadMoreControl();
        QVERIFY(!spinner->isAnimating());
        // clearOverrides drops the failure, so the retry succeeds, and the site counts two
        // requests for page 2.
        s.site.clearOverrides();
        loadMore(s, results);
        QCOMPARE(s.site.requestCount(searchTarget(u"星火远征"_s, 2)), 2);
        QCOMPARE(results->dataArray().size(), 13);
        QCOMPARE(results->page(), 3);
    }

    // A new query without hits says so and keeps the videos shown; the count is the new one.
    void aQueryWithoutHitsKeepsTheVideosShown()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"跑酷"_s);
        QVERIFY(results);
        s.type(results->SearchText(), u"王者 荣耀"_s);
        s.tap(results->SearchButton());
        QTRY_VERIFY(!results->isLoading());
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到0个作品"_s);
        // The list still holds the nine videos from the earlier query.
        QCOMPARE(results->videoListController()->dataArray().size(), 9);
        // page is back at 1 because the new query's first page was empty.
        QCOMPARE(results->page(), 1);
        QVERIFY(sitetest::toastTexts(results->view()).contains(u"到底了！"_s));
    }

    void aReplyWithoutATotalCountsNone()
    {
        // The reply has data but no total, so the title counts zero while the one video still
        // shows.
        Stage s([](test::TestSite &site) {
            site.respond(searchTarget(u"跑酷"_s, 1), R"({"data":[{"id":"51004","title":"疾风跑酷极限操作合集 第12期"}]})");
        });
        SearchDetallViewController *results = search(s, u"跑酷"_s);
        QVERIFY(results);
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到0个作品"_s);
        QCOMPARE(ids(results->dataArray()), QStringList{u"51004"_s});
    }

    // Searching again in place: no new screen, the keyword goes to the history under it, and the
    // query the screen was opened with stays its own.
    void searchingAgainStaysOnTheScreen()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"跑酷"_s);
        QVERIFY(results);
        // Index 1 of the stack is the search screen, under the results screen.
        SearchViewController *searchScreen = qobject_cast<SearchViewController *>(s.nav()->viewControllers().at(1));
        const int depth = s.nav()->viewControllers().size();

        s.type(results->SearchText(), u"方块世界"_s);
        s.tap(results->SearchButton());
        s.settleResults(results);
        // The stack depth is unchanged because the new query replaces the list in place.
        QCOMPARE(s.nav()->viewControllers().size(), depth);
        QVERIFY(!results->SearchText()->isFirstResponder());
        // searchForText keeps the keyword the screen was opened with, while the list and the title
        // follow the new query.
        QCOMPARE(results->searchForText(), u"跑酷"_s);
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到9个作品"_s);
        QCOMPARE(storedKeywords(), (QStringList{u"跑酷"_s, u"方块世界"_s}));
        // The new keyword is recorded after the old one, and the search screen's block shows it
        // first.
        QCOMPARE(keywordTitles(searchScreen->historyView()), (QStringList{u"方块世界"_s, u"跑酷"_s}));

        // Back on the screen (from a video, say): the first query runs again, the box keeps the newer.
        s.nav()->pushViewController(new kit::ViewController, false);
        s.shell->time.advance(1);
        s.nav()->popViewController(false);
        s.shell->time.advance(1);
        s.settleResults(results);
        QCOMPARE(s.searchTargets().last(), searchTarget(u"%E8%B7%91%E9%85%B7"_s, 1));
        QCOMPARE(results->SearchText()->text(), u"方块世界"_s);
        QCOMPARE(results->dataArray().size(), 9);
        // Rerunning the first keyword records it again, which moves it to the end.
        QCOMPARE(storedKeywords(), (QStringList{u"方块世界"_s, u"跑酷"_s}));
    }

    void anEmptyBoxOnTheResultsScreenSearchesNothing()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"跑酷"_s);
        QVERIFY(results);
        // Both the button and return are tried with the box empty, and neither sends a request, so
        // only the first query's target is recorded.
        s.type(results->SearchText(), QString());
        s.tap(results->SearchButton());
        s.pressReturn(results->SearchText());
        QVERIFY(sitetest::toastTexts(results->view()).contains(u"请输入关键字"_s));
        QCOMPARE(kit::Toast::current(nullptr)->duration(), 0.8);
        QCOMPARE(s.searchTargets().size(), 1);
    }

    // A query started while another is on its way: one HUD, and the older reply never lands.
    void aNewQueryDropsTheOlderOnesReply()
    {
        // The first keyword's page 1 is held back half a second, so the second query starts while
        // that reply is still on its way.
        Stage s([](test::TestSite &site) { site.delay(searchTarget(u"跑酷"_s, 1), 0.5); });
        SearchViewController *searchScreen = s.openSearch();
        s.type(searchScreen->SearchContent(), u"跑酷"_s);
        s.tap(searchScreen->SearchButton());
        s.shell->time.advance(1);
        auto *results = qobject_cast<SearchDetallViewController *>(s.top());
        QVERIFY(results);
        // One second of virtual time has pushed the results screen while the delayed reply is
        // still pending, so the screen is loading.
        QVERIFY(results->isLoading());

        s.type(results->SearchText(), u"R&B"_s);
        s.tap(results->SearchButton());
        // Starting the second query reuses the one HUD instead of adding another.
        QCOMPARE(results->view()->findChildren<kit::ProgressHUD *>().size(), 1);
        s.settleResults(results);
        // Waiting 800 ms and then advancing one second covers the 0.5-second delay, so the older
        // reply has had its chance to land before the checks.
        QTest::qWait(800);
        s.shell->time.advance(1);

        // Only the newer query's single hit is shown, with page at 2 and a count of one.
        QCOMPARE(ids(results->dataArray()), QStringList{u"52002"_s});
        QCOMPARE(results->page(), 2);
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到1个作品"_s);
        QVERIFY(!results->HUD()->isShown());
        QCOMPARE(results->view()->findChildren<kit::ProgressHUD *>().size(), 1);
    }

    void theResultsScreenLeavesByItsBackButton()
    {
        Stage s;
        SearchDetallViewController *results = search(s, u"跑酷"_s);
        QVERIFY(results);
        QCOMPARE(results->label()->text(), u"搜索结果"_s);
        // The results screen has no left drawer view controller installed.
        QVERIFY(!s.shell->drawer->leftDrawerViewController());
        s.tap(results->buttonleft());
        // Tapping back sets isPop at once, and after the advance the search screen is on top
        // again.
        QVERIFY(results->isPop());
        s.shell->time.advance(1);
        QVERIFY(qobject_cast<SearchViewController *>(s.top()));
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SearchResultsTest)
#include "tst_search_results.moc"

