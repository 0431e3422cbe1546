/*
 * Drives a search story through the real app on a test site. From the home tab's search button it
 * taps a hot keyword and checks six results, then goes back. It types R&B, gets video 52002 and
 * plays it, then checks the watch history. It returns through the results and search screens to
 * the home tab, then opens the history list and clears it. After each tap, virtual time is
 * advanced so that timed transitions finish, and anything that depends on the site's answers is
 * polled. The helpers tap a widget's centre, find a descendant button by its title and list the
 * ids of video records.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/core/Value.h"
#include "kit/lists/CollectionView.h"
#include "kit/media/ScriptedMedia.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Window.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "net/KXADSupport.h"
#include "shell/CustomTabViewController.h"
#include "shell/MMCustomViewController.h"
#include "shell/UserNavViewController.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayLogic.h"
#include "video/api/WatchHistory.h"
#include "video/browse/HistoryViewController.h"
#include "video/browse/SearchDetallViewController.h"
#include "video/browse/SearchViewController.h"
#include "video/play/MyVideoPlayController.h"

#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

void tap(QWidget *widget)
{
    uitest::click(widget, QRectF(widget->rect()).center());
}

kit::Button *buttonTitled(QWidget *block, const QString &title)
{
    // findChildren searches all descendants, not only direct children. The first button with the
    // given title is returned, or null if there is none.
    for (kit::Button *button : block->findChildren<kit::Button *>())
        if (button->title() == title)
            return button;
    return nullptr;
}

QStringList idsOf(const QVariantList &videos)
{
    QStringList ids;
    // Each record's id goes through kit::describe, giving one string per video in list order.
    for (const QVariant &video : videos)
        ids << kit::describe(kit::valueAt(video, u"id"_s));
    return ids;
}

} // namespace

// A user searches from the home tab for a hot keyword and a typed one, finds the site's videos,
// plays one, sees the keywords remembered, and lists and clears the videos watched.
class SearchStoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAppScenes(); }

    // Puts back every shared object the story touches, so later tests start from the same state.
    void cleanup()
    {
        kit::Banner::reset();
        UserInfo::resetShared();
        KXADSupport::resetShared();
        VideoPlayLogic::resetShared();
        kit::UserDefaults::reset();
        kit::ObjectCache::reset();
        kit::CookieStore::reset();
        kit::Reachability::instance().resetForTesting();
    }

    void searchFindsTheSitesVideosAndTheHistoryListsAndClearsThem()
    {
        test::TempHome home;
        test::VirtualTime time;
        test::TestSite site;
        kit::media::ScriptedMediaBackend media;
        site.pointSettingsHere();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        // These are also reset at the start of the run, after the site settings are pointed here,
        // so the run does not inherit state from earlier tests.
        UserInfo::resetShared();
        kit::UserDefaults::reset();
        kit::ObjectCache::reset();
        kit::CookieStore::reset();
        KXADSupport::resetShared();

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        window.setRootViewController(new WelcomeViewController);
        window.makeKeyAndVisible();
        // Once the welcome screen is done, the root becomes the drawer container. Its centre is
        // the tab controller, whose first tab is a navigation stack with the home tab at its root.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MMCustomViewController *>(window.rootViewController()), 5000);
        auto *drawer = qobject_cast<MMCustomViewController *>(window.rootViewController());
        auto *tabs = qobject_cast<CustomTabViewController *>(drawer->centerViewController());
        auto *nav = qobject_cast<kit::NavigationController *>(tabs->viewControllers().value(0));
        QVERIFY(nav);
        auto *homeTab = qobject_cast<UserNavViewController *>(nav->viewControllers().value(0));
        QVERIFY(homeTab);
        time.advance(1);

        // A hot keyword.
        tap(homeTab->buttonSearch());
        time.advance(1);
        auto *search = qobject_cast<SearchViewController *>(nav->topViewController());
        QVERIFY(search);
        // The hot keywords come from the site, so the button is polled for before it is tapped.
        QTRY_VERIFY_WITH_TIMEOUT(buttonTitled(search->hotView(), u"深渊远征"_s), 5000);
        time.advance(1);
        tap(buttonTitled(search->hotView(), u"深渊远征"_s));
        time.advance(1);
        auto *results = qobject_cast<SearchDetallViewController *>(nav->topViewController());
        QVERIFY(results);
        QTRY_VERIFY_WITH_TIMEOUT(!results->isLoading(), 5000);
        time.advance(1);
        // The count label and the data array must both agree on six results.
        QCOMPARE(results->NumberTitle()->text(), u"共搜索到6个作品"_s);
        QCOMPARE(results->dataArray().size(), 6);

        // Back, and a typed keyword.
        tap(results->buttonleft());
        time.advance(1);
        QCOMPARE(nav->topViewController(), search);
        // After going back, the hot keyword used shows in the search screen's history block.
        QVERIFY(buttonTitled(search->historyView(), u"深渊远征"_s));
        // The field is made first responder, then the text is set, and Return is pressed on its
        // line edit to submit the typed keyword.
        search->SearchContent()->becomeFirstResponder();
        search->SearchContent()->setText(u"R&B"_s);
        QTest::keyClick(search->SearchContent()->lineEdit(), Qt::Key_Return);
        time.advance(1);
        results = qobject_cast<SearchDetallViewController *>(nav->topViewController());
        QVERIFY(results);
        QTRY_VERIFY_WITH_TIMEOUT(!results->isLoading(), 5000);
        time.advance(1);
        // On the test site, only video 52002 matches the typed keyword.
        QCOMPARE(idsOf(results->dataArray()), QStringList{u"52002"_s});

        // The find is played, and lands in the watch history.
        QTRY_VERIFY_WITH_TIMEOUT(results->videoListController()->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, 0)),
                                 5000);
        // The same in-card point is clicked as in the play story, (72, 45).
        uitest::click(results->videoListController()->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, 0)),
                      QPointF(72, 45));
        time.advance(1);
        MyVideoPlayController *play = window.rootViewController()->findChild<MyVideoPlayController *>();
        QVERIFY(play);
        QCOMPARE(play->videoID(), u"52002"_s);
        QTRY_VERIFY_WITH_TIMEOUT(play->hasVideoInfo(), 5000);
        // Background work is drained and due timers are run before the history is read.
        QThreadPool::globalInstance()->waitForDone();
        time.advance(0);
        QCOMPARE(idsOf(WatchHistory::entries()), QStringList{u"52002"_s});
        // Called with no sender, this leaves the play screen and returns to the results.
        play->goBackNav(nullptr);
        time.advance(1);
        QThreadPool::globalInstance()->waitForDone();
        // Back on the results, which run their query again.
        QTRY_COMPARE_WITH_TIMEOUT(site.requests(u"/api/search_key-R&B_appver-i1.0_page-1.html"_s).size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!results->isLoading(), 5000);

        tap(results->buttonleft());
        time.advance(1);
        // Both keywords are remembered, in the order they were searched.
        QCOMPARE(search->markArray(), (QStringList{u"深渊远征"_s, u"R&B"_s}));
        tap(search->buttonleft());
        time.advance(1);
        QCOMPARE(nav->topViewController(), homeTab);

        tap(homeTab->buttonMore());
        time.advance(1);
        auto *history = qobject_cast<HistoryViewController *>(nav->topViewController());
        QVERIFY(history);
        QCOMPARE(idsOf(history->videoList()->dataArray()), QStringList{u"52002"_s});

        // On the history screen, buttonSearch starts the clearing and deleteSureButton confirms
        // it. Afterwards the list is hidden, the history is empty and buttonSearch is disabled.
        tap(history->buttonSearch());
        time.advance(1);
        tap(history->deleteSureButton());
        time.advance(1);
        QVERIFY(history->videoList()->view()->isHidden());
        QVERIFY(WatchHistory::entries().isEmpty());
        QVERIFY(!history->buttonSearch()->isEnabled());
    }
};

KAVEL_TEST(SearchStoryTest)
#include "tst_search_story.moc"
