#pragma once

#include "support/SceneStandIns.h"
#include "support/TestSite.h"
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
#include "video/api/VideoPlayLogic.h"
#include "video/api/WatchHistory.h"
#include "video/play/MyVideoPlayController.h"
#include "video/play/PlayScenes.h"

#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace Qt::StringLiterals;

namespace playtest {

// The login scene as the gate sees it: the test signs in or leaves.
class FakeLogin : public kit::ViewController, public LoginScreen {
public:
    static inline QPointer<FakeLogin> last;
    FakeLogin() { last = this; }
    void setSuccessHandler(std::function<void()> handler) override { m_success = std::move(handler); }
    void setBackHandler(std::function<void()> handler) override { m_back = std::move(handler); }
    void succeed()
    {
        UserInfo::sharedInfo().setDidLogin(true);
        dismissViewController(false, m_success);
    }
    void leave() { dismissViewController(false, m_back); }

private:
    std::function<void()> m_success;
    std::function<void()> m_back;
};

inline QStringList toastTexts(QWidget *root)
{
    QStringList texts;
    for (kit::Toast *toast : root->findChildren<kit::Toast *>())
        texts << toast->text();
    return texts;
}

inline kit::Toast *lastToast(QWidget *root)
{
    const auto toasts = root->findChildren<kit::Toast *>();
    return toasts.isEmpty() ? nullptr : toasts.last();
}

inline QStringList historyIds()
{
    QStringList ids;
    for (const QVariant &entry : WatchHistory::entries())
        ids << kit::describe(kit::valueAt(entry, u"id"_s));
    return ids;
}

// A fresh install on the sample site in-process, virtual time at noon on 10 July 2014, the
// scripted player (unless the test decodes for real), and a window whose root screen presents the
// play screen as a card of the grid does.
struct Stage {
    test::FreshStart fresh;
    std::unique_ptr<test::VirtualTime> time;
    test::TestSite site;
    std::unique_ptr<kit::media::ScriptedMediaBackend> scripted;
    kit::Window window{QSize(320, 568)};
    kit::ViewController *root = new kit::ViewController;
    QPointer<MyVideoPlayController> screen;

    explicit Stage(bool realTime = false)
    {
        if (!realTime) {
            time = std::make_unique<test::VirtualTime>();
            scripted = std::make_unique<kit::media::ScriptedMediaBackend>();
            kit::Clock::instance().setNow(QDateTime(QDate(2014, 7, 10), QTime(12, 0)));
        }
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();
        registerPlayScenes();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        test::standInForEveryScene();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        advance(0);
    }

    ~Stage()
    {
        QThreadPool::globalInstance()->waitForDone();
    }

    void advance(double seconds)
    {
        if (time)
            time->advance(seconds);
        else
            QTest::qWait(int(seconds * 1000));
    }

    static QString detailPath(const QString &id)
    {
        return u"/api/kavelApp_action-getCardById_key-%1_cid-%2.html"_s.arg(
            kit::Settings::instance().string(u"videoAPIKey"_s), id);
    }
    static QString statisticsPath() { return u"/app/www/apps/InfoForPlaySet.php"_s; }
    static QString subtitlePath(const QString &id) { return u"/subtitles/%1.xml"_s.arg(id); }

    // The play screen of a card: from the phone's storyboard with the id, presented in a wrapper. With settle, its detail is answered and what the answer starts has run.
    MyVideoPlayController *open(const QString &id, bool settle = true)
    {
        screen = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone))
                     .instantiateAs<MyVideoPlayController>(scenes::MyVideoPlayController, {.videoID = id});
        root->presentViewController(new CustomNavViewController(screen), false);
        advance(0);
        if (settle)
            this->settle();
        return screen;
    }

    // The detail answered (or failed), then the hops it starts.
    void settle()
    {
        QVERIFY(QTest::qWaitFor([this] { return !screen || screen->hasVideoInfo() || screen->isWiFiNoGood(); }, 5000));
        drain();
    }

    // Lets the hops through the global queue come back and what they queue run, and hands the
    // subtitle matches made so far to the screen.
    void drain()
    {
        for (int i = 0; i < 4; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            if (screen)
                screen->waitForSubtitleMatches();
            advance(0);
        }
    }

    // The subtitle file of the current detail answered and parsed.
    bool subtitlesLoaded()
    {
        return QTest::qWaitFor([this] { return screen && screen->xmlSubArray(); }, 5000);
    }

    kit::media::ScriptedPlayerItem *item() const { return scripted->lastItem(); }
    int itemCount() const { return int(scripted->items().size()); }

    // The item of the current video becomes ready and can keep up: the kit plays it.
    void videoPlays(double duration = 6)
    {
        kit::media::ScriptedPlayerItem *current = item();
        QVERIFY(current);
        current->becomeReady(kit::media::MediaTime::withSeconds(duration));
        current->setPlaybackLikelyToKeepUp(true);
        advance(0);
    }

    bool presented() const { return root->presentedViewController() != nullptr; }
};

} // namespace playtest
