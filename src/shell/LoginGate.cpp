/*
 * Opens the storyboard's login scene inside a new navigation wrapper and hands the screen the
 * success and back closures when it implements LoginScreen. requireLogin skips all of that and
 * runs the action at once if the shared user info reports a login.
 */
#include "shell/LoginGate.h"

#include "kit/screens/Storyboard.h"
#include "shell/CustomNavViewController.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"

namespace LoginGate {

kit::ViewController *presentLogin(kit::ViewController *from, std::function<void()> success,
                                  std::function<void()> back)
{
    return presentLogin(kit::Storyboard::main(), from, std::move(success), std::move(back));
}

kit::ViewController *presentLogin(const kit::Storyboard &storyboard, kit::ViewController *from,
                                  std::function<void()> success, std::function<void()> back)
{
    kit::ViewController *login = storyboard.instantiateViewController(scenes::LoginViewController);
    // A login scene that does not implement LoginScreen still opens, but both closures are
    // discarded at the end of this call.
    if (auto *screen = dynamic_cast<LoginScreen *>(login)) {
        screen->setSuccessHandler(std::move(success));
        screen->setBackHandler(std::move(back));
    }
    // With a null from, the screen is built and returned but not shown.
    if (from)
        from->presentViewController(new CustomNavViewController(login), true);
    return login;
}

void requireLogin(kit::ViewController *from, std::function<void()> action, std::function<void()> back)
{
    if (UserInfo::sharedInfo().didLogin()) {
        if (action)
            action();
        return;
    }
    presentLogin(from, std::move(action), std::move(back));
}

} // namespace LoginGate
