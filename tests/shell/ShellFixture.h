#pragma once

#include "support/SceneStandIns.h"
#include "support/ScreenFixtures.h"
#include "support/TestSupport.h"

#include "user/UserInfo.h"
#include "kit/core/DeviceProfile.h"
#include "kit/view/Animation.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "shell/CustomTabViewController.h"
#include "shell/LoginGate.h"
#include "shell/MMCustomViewController.h"
#include "shell/ShellScenes.h"

#include <QPointer>
#include <QVariantList>

#include <functional>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace shelltest {

using test::FakeLogin;

inline QVariantMap tab(int type, const QString &name, const QString &url)
{
    return {{u"type"_s, type}, {u"name"_s, name}, {u"url"_s, url}};
}

inline QString listURL(const QString &action)
{
    return u"http://127.0.0.1:8421/api/kavelApp_action-%1_gameId-1_appver-%s_page-%d.html"_s.arg(action);
}

// The sample site's five tabs: home, users, specials, live, hero.
inline QVariantList fiveTabs()
{
    return {tab(1, u"首页"_s, listURL(u"index"_s)), tab(2, u"解说"_s, listURL(u"users"_s)),
            tab(3, u"专题"_s, listURL(u"special"_s)), tab(4, u"直播"_s, listURL(u"live"_s)),
            tab(7, u"英雄"_s, listURL(u"hero"_s))};
}

// The shell as the welcome screen builds it, in a shown window on virtual time: the drawer
// container with the tab screen in the centre and the drawer screen on the left. It lives in the
// test's context (a test class gives each function a fresh one).
struct Shell {
    test::VirtualTime time;
    kit::Window window;
    CustomTabViewController *tabs = nullptr;
    MMCustomViewController *drawer = nullptr;

    // registerScenes false: the caller registered the shell's scenes. Every scene nobody registered
    // gets a stand-in (see SceneStandIns.h). beforeShow runs before the tabs are built.
    explicit Shell(const QVariantList &entries, bool offerWallsOn = false, bool registerScenes = true,
                   const std::function<void()> &beforeShow = {})
    {
        KXADSupport::shareADSupport().setSupportWallAD(offerWallsOn);
        if (beforeShow)
            beforeShow();
        if (registerScenes)
            registerShellScenes();
        test::standInForEveryScene();

        const kit::Storyboard &storyboard = kit::Storyboard::main();
        tabs = storyboard.instantiateAs<CustomTabViewController>(scenes::CustomTabViewController);
        kit::ViewController *left = storyboard.instantiateViewController(scenes::LeftViewController);
        tabs->setDataArray(entries);
        tabs->setLeftViewController(left);
        drawer = new MMCustomViewController(tabs, left);
        drawer->setMaximumLeftDrawerWidth(256);
        window.setRootViewController(drawer);
        window.makeKeyAndVisible();
        time.advance(0);
    }

    kit::NavigationController *wrapper(int index) const
    {
        return qobject_cast<kit::NavigationController *>(tabs->viewControllers().value(index));
    }

    kit::ViewController *root(int index) const
    {
        kit::NavigationController *nav = wrapper(index);
        return nav ? nav->viewControllers().value(0) : nullptr;
    }
};

} // namespace shelltest
