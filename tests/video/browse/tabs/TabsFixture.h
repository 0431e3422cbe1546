#pragma once

#include "support/TestSite.h"
#include "support/SceneStandIns.h"
#include "support/ScreenFixtures.h"
#include "support/TestSupport.h"

#include "common/KXCommon.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"
#include "video/browse/BrowseScenes.h"
#include "video/browse/PagedTabViewController.h"
#include "video/browse/UserListViewController.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tabstest {

using test::FakeLogin;
using test::toastTexts;

struct Toasted {
    QString text;
    double duration;
    kit::Toast::Position position;
};

// Every toast on screen under root, oldest first.
inline QList<Toasted> toastsUnder(QWidget *root)
{
    QList<Toasted> out;
    for (kit::Toast *toast : test::toastsUnder(root))
        out << Toasted{toast->text(), toast->duration(), toast->position()};
    return out;
}

// The sample site in-process, virtual time, the browse scenes and a shown window, in the test's
// context.
struct World {
    test::VirtualTime time;
    test::TestSite site;
    kit::Window window;

    World()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();
        registerBrowseScenes();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        test::standInForEveryScene();
    }


    // A tab list's page prefix, as the tab shell hands it over.
    QString listURL(const QString &action) const
    {
        return site.url(u"/api/kavelApp_action-%1_gameId-1_appver-%2_page-"_s.arg(action, KXCommon::appVersionText()));
    }
    static QString pagePath(const QString &action, int page)
    {
        return u"/api/kavelApp_action-%1_gameId-1_appver-%2_page-%3.html"_s.arg(action, KXCommon::appVersionText())
            .arg(page);
    }

    // The screen as a tab's root, in the window; its first page asked for.
    template <class T>
    T *show(T *screen)
    {
        window.setRootViewController(new CustomNavViewController(screen));
        window.makeKeyAndVisible();
        time.advance(0);
        return screen;
    }

    static bool settle(PagedTabViewController *host)
    {
        return QTest::qWaitFor([host] { return !host->isLoading(); }, 5000);
    }

    // What the window's root presents now: the top screen of the presented wrapper.
    kit::ViewController *presented() const
    {
        auto *wrapper = qobject_cast<kit::NavigationController *>(window.rootViewController()->presentedViewController());
        return wrapper ? wrapper->topViewController() : nullptr;
    }

    void signIn()
    {
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(u"xiaoming@kavel.test"_s, u"kavel2014"_s, {}, {},
                                                       [&done] { done = true; });
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 5000));
        QVERIFY(UserInfo::sharedInfo().didLogin());
    }
};

} // namespace tabstest
