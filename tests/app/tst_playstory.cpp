/*
 * Runs the real app end to end against a local test site, with virtual time and a scripted media
 * backend. A Window with an AppDelegate starts on the welcome screen. The test waits for the root
 * to change, finds the first card in the home tab's grid and clicks it. It then checks that the
 * play screen shows video 50001, plays it once the media item is ready, records it in the watch
 * history and fills in the user name. Process-wide singletons that the story changes are put back
 * in cleanup, so later tests do not depend on the order they run in.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/lists/CollectionView.h"
#include "kit/media/ScriptedMedia.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Window.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "net/KXADSupport.h"
#include "video/api/VideoPlayLogic.h"
#include "video/api/WatchHistory.h"
#include "video/browse/HomeMainViewController.h"
#include "video/browse/VideoCollectionCell.h"
#include "video/browse/VideoListViewController.h"
#include "video/play/MyVideoPlayController.h"

#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

// A user's story: the app starts, the home tab shows its cards, a tap on the first card opens
// the play screen, which plays the video and keeps it in the watch history.
class PlayStoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Scenes must be registered before the app asks a storyboard for any screen.
    void initTestCase() { registerAppScenes(); }

    void cleanup()
    {
        kit::Settings::instance().reload();
        KXADSupport::resetShared();
        VideoPlayLogic::resetShared();
        kit::UserDefaults::reset();
        kit::Reachability::instance().resetForTesting();
    }

    void aCardOfTheHomeTabPlaysItsVideo()
    {
        test::TempHome home;
        test::VirtualTime time;
        test::TestSite site;
        kit::media::ScriptedMediaBackend media;
        // The cache is emptied before the app starts, so no earlier test's cached data stands in
        // for the site's answers.
        kit::ObjectCache::reset();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        auto *welcome = new WelcomeViewController;
        window.setRootViewController(welcome);
        window.makeKeyAndVisible();
        // The welcome screen hands over to another root. This wait is the longest in the story, at
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.rootViewController() != welcome, 10000);
        time.advance(1);

        HomeMainViewController *homeTab = nullptr;
        // The assignment inside the condition keeps the found tab for later steps; the poll
        // repeats until the tab exists.
        QTRY_VERIFY_WITH_TIMEOUT((homeTab = window.rootViewController()->findChild<HomeMainViewController *>()), 5000);
        kit::CollectionView *grid = nullptr;
        // Checks the list controller, then its collection view, then the first cell, in that
        // order. Each link is guarded, so a missing one only makes the poll repeat.
        QTRY_VERIFY_WITH_TIMEOUT(homeTab->videoListController()
                                     && (grid = homeTab->videoListController()->collectionView())
                                     && grid->cellForItemAtIndexPath(kit::IndexPath(0, 0)),
                                 5000);
        time.advance(0.5);
        QWidget *card = grid->cellForItemAtIndexPath(kit::IndexPath(0, 0));
        // The click lands at (72, 45) in the card's own coordinates, not at its centre.
        uitest::click(card, QPointF(72, 45));
        time.advance(1);

        MyVideoPlayController *play = window.rootViewController()->findChild<MyVideoPlayController *>();
        QVERIFY(play);
        QCOMPARE(play->videoID(), u"50001"_s);
        QTRY_VERIFY_WITH_TIMEOUT(play->hasVideoInfo(), 5000);
        // Four rounds of waiting for the thread pool and then running due timers with a zero
        // advance. Background work and the callbacks it queues can then settle in turn.
        for (int i = 0; i < 4; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            time.advance(0);
        }
        QVERIFY(play->view()->isVisible());
        QVERIFY(media.lastItem());
        // The scripted backend's last item is made ready with a 6-second duration and marked
        // likely to keep up. Only after that is the player checked as playing.
        media.lastItem()->becomeReady(kit::media::MediaTime::withSeconds(6));
        media.lastItem()->setPlaybackLikelyToKeepUp(true);
        QVERIFY(play->videoPlayerViewController()->isPlaying());
        // The first watch-history entry's id, described as text, must be the played video's.
        QCOMPARE(kit::describe(kit::valueAt(WatchHistory::entries().value(0), u"id"_s)), u"50001"_s);
        QVERIFY(!play->userNameLabel()->text().isEmpty());
        // The pool is emptied before the window, site and time objects are destroyed at the end of
        // scope.
        QThreadPool::globalInstance()->waitForDone();
    }
};

KAVEL_TEST(PlayStoryTest)
#include "tst_playstory.moc"
