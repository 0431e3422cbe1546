/*
 * Drives the search screen end to end through a Stage from SearchFixture, covering opening it from
 * the home tab, the hot-keyword request and its layout, the keyword history block, searching by
 * typing, by return key or by keyword button, and clearing the history. Each test builds a Stage,
 * sometimes with a lambda that prepares the test site or the stored keywords before the screen
 * opens. It then reaches the SearchViewController and checks views, toasts, stored keywords and
 * the search targets the site saw. The shell's time is advanced by hand with shell->time.advance
 * after pops and taps whose effects come later. init and cleanup wrap each test in a fresh
 * test::FreshStart.
 */
#include "SearchFixture.h"

#include "kit/core/NotificationCenter.h"
#include "kit/screens/Window.h"

#include <optional>

using namespace searchtest;

// The search screen: the box, the keyword history and the hot keywords, opened from the home tab.
class SearchScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void opensWithTheSitesHotKeywords()
    {
        Stage s;
        SearchViewController *search = s.openSearch();
        QVERIFY(search);
        // The navigation controller hides its bottom bar while the search screen is on top.
        QVERIFY(s.nav()->hidesBottomBar());
        QCOMPARE(search->label()->text(), u"视频搜索"_s);
        // With no stored keywords there is no history view, and no HUD is still shown once the hot
        // keywords have arrived.
        QVERIFY(!search->historyView());
        QVERIFY(!search->HUD()->isShown());

        // Opening asks kHotPath exactly once, carrying the action, gameId and appver query values
        // checked below.
        const QList<test::SiteRequest> asked = s.site.requests(kHotPath);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue(u"action"_s), u"hotKeywords"_s);
        QCOMPARE(asked.first().queryValue(u"gameId"_s), u"1"_s);
        QCOMPARE(asked.first().queryValue(u"appver"_s), u"i1.0"_s);

        // Twelve keywords come, ten show, two to a row.
        QCOMPARE(search->hotView()->frame(), QRectF(0, 40, 320, 205));
        QCOMPARE(keywordTitles(search->hotView()),
                 (QStringList{u"深渊远征"_s, u"萌新"_s, u"跑酷"_s, u"方块世界"_s, u"机甲大叔"_s, u"小明+战队"_s,
                              u"盟军/苏军"_s, u"R&B"_s, u"#1"_s, u"编辑器_新手教程-第一课"_s}));
        kit::Button *fourth = keywordButton(search->hotView(), u"方块世界"_s);
        // The fourth title sits in the right-hand column of the second row: x 172 and y 71 within
        // the hot view, with each button 120 by 30.
        QCOMPARE(fourth->frame(), QRectF(172, 71, 120, 30));
        // Besides its buttons, the hot view also holds at least one label.
        QVERIFY(!search->hotView()->findChildren<kit::Label *>().isEmpty());
    }

    // The reply body is read as JSON: an entry without "key" gives no button, and an object
    // instead of a list gives none at all.
    void hotKeywordReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("three") << QByteArray(R"([{"key":"甲"},{"key":"乙"},{"key":"丙"}])")
                               << QStringList{u"甲"_s, u"乙"_s, u"丙"_s};
        QTest::newRow("one without a key") << QByteArray(R"([{"key":"甲"},{"word":"乙"},{"key":"丙"}])")
                                           << QStringList{u"甲"_s, u"丙"_s};
        QTest::newRow("not a list") << QByteArray(R"({"key":"甲"})") << QStringList{};
    }

    void hotKeywordReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, buttons);
        // The lambda prepares the site before the screen opens, so the very first hot-keyword
        // request gets this reply.
        Stage s([reply](test::TestSite &site) { site.respond(kHotPath, reply); });
        SearchViewController *search = s.openSearch();
        QCOMPARE(keywordTitles(search->hotView()), buttons);
    }

    void aFailedHotKeywordRequestLeavesTheBlockEmpty()
    {
        // The screen is opened by tapping the home screen's search button, and QTRY_VERIFY then
        // waits until isLoadingKeywords turns false after the 500 reply.
        Stage s([](test::TestSite &site) { site.failWith(kHotPath, 500); });
        s.tap(s.home->buttonSearch());
        auto *search = qobject_cast<SearchViewController *>(s.top());
        QVERIFY(search);
        // Virtual time stands still here, so the toast stays.
        QTRY_VERIFY(!search->isLoadingKeywords());
        QVERIFY(!search->HUD()->isShown());
        // The failure shows exactly one centred one-second toast on the screen's view and leaves
        // no widgets in the hot view.
        const QList<kit::Toast *> toasts = kit::Toast::visibleToasts(search->view());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), u"加载失败"_s);
        QCOMPARE(toasts.first()->duration(), 1.0);
        QCOMPARE(toasts.first()->position(), kit::Toast::Position::Center);
        QVERIFY(search->hotView()->findChildren<QWidget *>().isEmpty());
    }

    // The history block grows a row for every two keywords; the hot block sits below it.
    void theHistoryBlockAndTheHotBlockBelowIt_data()
    {
        // Height is 80 for one or two keywords and grows by 30 per further row of two: 3 or 4 give
        // 110, 5 or 6 give 140. The hot view starts 5 below the history block, for example 40 + 80
        // + 5 = 125, and titles read newest first.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("hotTop");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one") << QStringList{u"a"_s} << 80.0 << 125.0 << QStringList{u"a"_s};
        QTest::newRow("two") << QStringList{u"a"_s, u"b"_s} << 80.0 << 125.0 << QStringList{u"b"_s, u"a"_s};
        QTest::newRow("three") << QStringList{u"a"_s, u"b"_s, u"c"_s} << 110.0 << 155.0
                               << QStringList{u"c"_s, u"b"_s, u"a"_s};
        QTest::newRow("four") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 110.0 << 155.0
                              << QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s};
        QTest::newRow("six") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s} << 140.0 << 185.0
                             << QStringList{u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s};
    }

    void theHistoryBlockAndTheHotBlockBelowIt()
    {
        QFETCH(QStringList, stored);
        QFETCH(double, height);
        QFETCH(double, hotTop);
        QFETCH(QStringList, shown);
        // storeKeywords runs before the screen opens, so the history block is built from it on
        // load.
        Stage s([stored](test::TestSite &) { storeKeywords(stored); });
        SearchViewController *search = s.openSearch();
        QVERIFY(search->historyView());
        QCOMPARE(search->historyView()->frame(), QRectF(0, 40, 320, height));
        QCOMPARE(keywordTitles(search->historyView()), shown);
        QCOMPARE(search->hotView()->frame(), QRectF(0, hotTop, 320, 205));
    }

    void aTypedKeywordOpensItsResultsAndIsRemembered()
    {
        // Six stored keywords fill the history, so the new search has to push the oldest out.
        Stage s([](test::TestSite &) { storeKeywords({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}); });
        SearchViewController *search = s.openSearch();
        s.type(search->SearchContent(), u"星火远征"_s);
        s.tap(search->SearchButton());
        SearchDetallViewController *results = s.results();
        QVERIFY(results);
        QCOMPARE(results->searchForText(), u"星火远征"_s);
        QCOMPARE(results->SearchText()->text(), u"星火远征"_s);
        // The search box gives up focus when the results screen opens.
        QVERIFY(!search->SearchContent()->isFirstResponder());
        // The push and the results screen's own notice both record it: the oldest goes, once.
        QCOMPARE(storedKeywords(), (QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"星火远征"_s}));
        QCOMPARE(keywordTitles(search->historyView()),
                 (QStringList{u"星火远征"_s, u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s}));
        // Six keywords still make three rows, so the hot view stays at 185.
        QCOMPARE(search->hotView()->frame(), QRectF(0, 185, 320, 205));
        // The site saw one page-1 target with the keyword percent-escaped.
        QCOMPARE(s.searchTargets(), QStringList{searchTarget(u"%E6%98%9F%E7%81%AB%E8%BF%9C%E5%BE%81"_s, 1)});
    }

    void theReturnKeySearchesToo()
    {
        Stage s;
        SearchViewController *search = s.openSearch();
        s.type(search->SearchContent(), u"萌新"_s);
        // Pressing return in the box searches like the button does, and it records the keyword as
        // well.
        s.pressReturn(search->SearchContent());
        QVERIFY(s.results());
        QCOMPARE(storedKeywords(), QStringList{u"萌新"_s});
    }

    void aKeywordButtonSearchesForItsTitle_data()
    {
        QTest::addColumn<bool>("hot");
        QTest::newRow("hot keyword") << true;
        QTest::newRow("history keyword") << false;
    }

    // Whichever block the button is in, its title is copied into the box and searched, and the
    // keyword moves to the end of the stored list.
    void aKeywordButtonSearchesForItsTitle()
    {
        QFETCH(bool, hot);
        Stage s([](test::TestSite &) { storeKeywords({u"小明+战队"_s, u"跑酷"_s}); });
        SearchViewController *search = s.openSearch();
        s.tap(keywordButton(hot ? search->hotView() : search->historyView(), u"小明+战队"_s));
        QCOMPARE(search->SearchContent()->text(), u"小明+战队"_s);
        SearchDetallViewController *results = s.results();
        QVERIFY(results);
        QCOMPARE(results->searchForText(), u"小明+战队"_s);
        QCOMPARE(storedKeywords(), (QStringList{u"跑酷"_s, u"小明+战队"_s}));
        // The results screen shows the site's count for this keyword.
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到3个作品"_s);
    }

    void anEmptyHotKeywordOpensNothing()
    {
        // An empty key still yields a button, with an empty title, and tapping it must not search.
        Stage s([](test::TestSite &site) { site.respond(kHotPath, R"([{"key":""},{"key":"跑酷"}])"); });
        SearchViewController *search = s.openSearch();
        QCOMPARE(keywordTitles(search->hotView()), (QStringList{QString(), u"跑酷"_s}));
        s.tap(keywordButton(search->hotView(), QString()));
        // One second of virtual time lets any push finish; none happens, so the search screen
        // stays on top, no target is requested and nothing is stored.
        s.shell->time.advance(1);
        QCOMPARE(s.top(), search);
        QVERIFY(s.searchTargets().isEmpty());
        QCOMPARE(storedKeywords(), QStringList{});
    }

    // The two ways of submitting an empty box give different toasts: the button gives a two-second
    // toast at the bottom of the screen's view, and return gives a 0.8-second centred toast read
    // through Toast::current.
    void anEmptyBoxSaysSoAndSearchesNothing()
    {
        Stage s;
        SearchViewController *search = s.openSearch();
        s.tap(search->SearchButton());
        const QList<kit::Toast *> onScreen = kit::Toast::visibleToasts(search->view());
        QCOMPARE(onScreen.size(), 1);
        QCOMPARE(onScreen.first()->text(), u"请输入关键字"_s);
        QCOMPARE(onScreen.first()->duration(), 2.0);
        QCOMPARE(onScreen.first()->position(), kit::Toast::Position::Bottom);

        s.type(search->SearchContent(), QString());
        s.pressReturn(search->SearchContent());
        kit::Toast *onWindow = kit::Toast::current(nullptr);
        QVERIFY(onWindow);
        QCOMPARE(onWindow->text(), u"请输入关键字"_s);
        QCOMPARE(onWindow->duration(), 0.8);
        QCOMPARE(onWindow->position(), kit::Toast::Position::Center);

        s.shell->time.advance(1);
        QCOMPARE(s.top(), search);
        QVERIFY(s.searchTargets().isEmpty());
    }

    void theClearButtonEmptiesTheHistory()
    {
        Stage s([](test::TestSite &) { storeKeywords({u"a"_s, u"b"_s, u"c"_s}); });
        SearchViewController *search = s.openSearch();
        // Counting the committed animations first lets the check below look only at the ones
        // started by the clear.
        const qsizetype animationsBefore = kit::Animation::committedNames().size();
        s.tap(keywordButton(search->historyView(), u"清空记录"_s));
        s.shell->time.advance(1);
        QVERIFY(!search->historyView());
        // Clearing empties markArray, removes historyMark from the cache and moves the hot view up
        // to 40, where it sits when there is no history.
        QVERIFY(search->markArray().isEmpty());
        QVERIFY(!kit::ObjectCache::shared().containsKey(u"historyMark"_s));
        QCOMPARE(search->hotView()->frame(), QRectF(0, 40, 320, 205));
        // The clear commits an animation named "aaa".
        QVERIFY(kit::Animation::committedNames().mid(animationsBefore).contains(u"aaa"_s));
    }

    void theLastKeywordIsThereAfterARestart()
    {
        Stage s;
        SearchViewController *search = s.openSearch();
        s.type(search->SearchContent(), u"R&B"_s);
        s.tap(search->SearchButton());
        QVERIFY(s.results());
        // Popping to root without animation, then advancing, takes the search screen off the stack
        // before it is opened again.
        s.nav()->popToRootViewController(false);
        s.shell->time.advance(1);

        {
            kit::Context restarted; // what the next run reads
            QCOMPARE(storedKeywords(), QStringList{u"R&B"_s});
        }
        // The reopened screen builds its history block from what was stored.
        search = s.openSearch();
        QCOMPARE(keywordTitles(search->historyView()), QStringList{u"R&B"_s});
    }

    // The keyword history of a stored value of another shape is empty, and the screen works on.
    void aCorruptHistoryReadsAsEmpty_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << QVariant(u"junk"_s);
        QTest::newRow("dictionary") << QVariant(QVariantMap{{u"0"_s, u"a"_s}});
        QTest::newRow("numbers") << QVariant(QVariantList{1, 2, 3});
    }

    void aCorruptHistoryReadsAsEmpty()
    {
        QFETCH(QVariant, stored);
        // The value is written before the screen opens, so the screen's first read finds it.
        Stage s([stored](test::TestSite &) { kit::ObjectCache::shared().setObject(stored, u"historyMark"_s); });
        SearchViewController *search = s.openSearch();
        QVERIFY(!search->historyView());
        // With no history block, the hot view sits at the top offset of 40.
        QCOMPARE(search->hotView()->frame().y(), 40.0);
        s.type(search->SearchContent(), u"跑酷"_s);
        s.tap(search->SearchButton());
        QVERIFY(s.results());
        // The new keyword replaces the unreadable value, so the history becomes just this one.
        QCOMPARE(storedKeywords(), QStringList{u"跑酷"_s});
    }

    void goingBackShowsTheGetCoinsViewAgain()
    {
        // This Stage is built with true as its second argument, and the get-coins view checked
        // below is hidden while the search screen is open.
        Stage s({}, true);
        SearchViewController *search = s.openSearch();
        QVERIFY(s.getCoinsView()->isHidden());
        const qsizetype animationsBefore = kit::Animation::committedNames().size();
        // Going back commits an animation named showJFQ_BUTTON and leaves the get-coins view
        // visible on the home screen.
        s.tap(search->buttonleft());
        s.shell->time.advance(1);
        QCOMPARE(s.top(), s.home);
        QVERIFY(kit::Animation::committedNames().mid(animationsBefore).contains(u"showJFQ_BUTTON"_s));
        QVERIFY(!s.getCoinsView()->isHidden());
    }

    // Once popped, a search screen hears no more queries: it cannot write its keywords back.
    void aPoppedSearchScreenWritesNothingBack()
    {
        Stage s([](test::TestSite &) { storeKeywords({u"a"_s}); });
        // A QPointer turns null once the screen is destroyed, which QTRY_VERIFY waits for.
        QPointer<SearchViewController> search = s.openSearch();
        s.tap(search->buttonleft());
        s.shell->time.advance(1);
        QTRY_VERIFY(!search);

        // Removing the key first means any write-back would recreate it, so its absence after the
        // post shows that nothing wrote.
        kit::ObjectCache::shared().removeObjectForKey(u"historyMark"_s);
        // The post carries a searchText as a query would, with no sender.
        kit::NotificationCenter::defaultCenter().post(u"addSearchHistory"_s, nullptr, {{u"searchText"_s, u"x"_s}});
        QVERIFY(!kit::ObjectCache::shared().containsKey(u"historyMark"_s));
    }

    // Two search screens alive at once (one under a results screen): clearing in one is not undone
    // by the other when the results screen runs its query again.
    void aSecondSearchScreenDoesNotBringBackAClearedHistory()
    {
        Stage s([](test::TestSite &) { storeKeywords({u"a"_s, u"b"_s}); });
        SearchViewController *first = s.openSearch();
        s.type(first->SearchContent(), u"跑酷"_s);
        s.tap(first->SearchButton());
        SearchDetallViewController *results = s.results();
        QVERIFY(results);

        // A second SearchViewController from the main storyboard is pushed above the results
        // screen, so two search screens are alive at once.
        auto *second = kit::Storyboard::main().instantiateAs<SearchViewController>(scenes::SearchViewController);
        s.nav()->pushViewController(second, false);
        s.shell->time.advance(1);
        // Waiting for its keywords makes sure its history block exists before its clear button is
        // tapped.
        s.waitForKeywords(second);
        s.tap(keywordButton(second->historyView(), u"清空记录"_s));
        // Popping back to the results screen makes it run its query again, and settleResults waits
        // for that query to finish.
        s.nav()->popViewController(false);
        s.shell->time.advance(1);
        s.settleResults(results);

        // The results screen ran "跑酷" again on its return, and the first screen recorded it.
        QCOMPARE(storedKeywords(), QStringList{u"跑酷"_s});
        // The first screen's block also shows only the one keyword, not the a and b that the
        // second screen cleared.
        QCOMPARE(keywordTitles(first->historyView()), QStringList{u"跑酷"_s});
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SearchScreenTest)
#include "tst_search.moc"

