#pragma once

#include "support/TestSite.h"
#include "support/SceneStandIns.h"
#include "support/ScreenFixtures.h"
#include "support/TestSupport.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/media/ScriptedMedia.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"
#include "video/api/WatchHistory.h"
#include "video/live/LiveScenes.h"
#include "video/live/LiveVideoViewController.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace livetest {

using test::FakeLogin;
using test::lastToast;
using test::toastTexts;

inline QStringList historyIds()
{
    QStringList ids;
    for (const QVariant &entry : WatchHistory::entries())
        ids << kit::describe(kit::valueAt(entry, u"id"_s));
    return ids;
}

// A fresh install on the sample site in-process, virtual time, the scripted player, and a window
// whose root screen presents the live screen as a live row does.
struct World {
    test::FreshStart fresh;
    test::VirtualTime time;
    test::TestSite site;
    // The scripted player unless the test plays through the real backend.
    std::unique_ptr<kit::media::ScriptedMediaBackend> scripted;
    kit::Window window;
    kit::ViewController *root = new kit::ViewController;

    explicit World(bool scriptedPlayer = true)
    {
        if (scriptedPlayer)
            scripted = std::make_unique<kit::media::ScriptedMediaBackend>();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();
        registerLiveScenes();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        test::standInForEveryScene();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        time.advance(0);
    }


    QUrl streamURL() const { return QUrl(kit::Settings::instance().string(u"liveStreamURL"_s)); }
    static QString detailPath(const QString &id)
    {
        return u"/api/kavelApp_action-getCardById_key-%1_cid-%2.html"_s.arg(
            kit::Settings::instance().string(u"videoAPIKey"_s), id);
    }
    static QString commentPath(const QString &id, int page)
    {
        return u"/api/kavelApp_action-getComment_key-%1_cid-%2_page-%3.html"_s.arg(
            kit::Settings::instance().string(u"videoAPIKey"_s), id).arg(page);
    }

    // The screen of a live row, presented and shown; its loads answered.
    LiveVideoViewController *open(const QString &id, bool settle = true)
    {
        auto *live = kit::Storyboard::main().instantiateAs<LiveVideoViewController>(scenes::LiveVideoViewController,
                                                                                    {.videoID = id});
        const int before = scripted ? int(scripted->items().size()) : 0;
        root->presentViewController(new CustomNavViewController(live), false);
        time.advance(0.5);
        // The stream starts through the global queue, in a turn of its own.
        const bool started = scripted
            ? waitForStreams(before + 1)
            : QTest::qWaitFor([&] { return live->videoPlayerViewController() != nullptr; }, 5000);
        if (!started)
            QTest::qFail("the live screen did not start its stream", __FILE__, __LINE__);
        if (settle)
            this->settle(id);
        return live;
    }

    // Waits until the scripted player has been handed that many streams in all.
    bool waitForStreams(int count)
    {
        return QTest::qWaitFor([&] {
            time.advance(0);
            return scripted->items().size() >= count;
        }, 5000);
    }

    // Both first loads of a screen answered, and the queued turns after them run.
    void settle(const QString &id)
    {
        if (!QTest::qWaitFor([&] {
                return site.requestCount(detailPath(id)) >= 1 && site.requestCount(commentPath(id, 1)) >= 1;
            }, 5000))
            QTest::qFail("the detail and the first comment page were never asked for", __FILE__, __LINE__);
        drain();
    }

    // Lets the hops through the global queue come back and what they queue run.
    void drain(double seconds = 0.1)
    {
        QTest::qWait(100);
        time.advance(seconds);
        QTest::qWait(20);
        time.advance(0);
    }

    // The stream's item becomes ready and can keep up: the kit plays.
    void streamPlays()
    {
        kit::media::ScriptedPlayerItem *item = scripted->lastItem();
        QVERIFY(item);
        item->becomeReady(kit::media::MediaTime::indefinite());
        item->setPlaybackLikelyToKeepUp(true);
        time.advance(0.1);
    }

    void signIn()
    {
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(u"xiaoming@kavel.test"_s, u"kavel2014"_s, {}, {},
                                                       [&done] { done = true; });
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 5000));
    }
};

} // namespace livetest
