#pragma once

#include <functional>

namespace kit {
class Storyboard;
class ViewController;
}

// What the login screen offers the screens that open it. The scene "LoginViewController" is such a
// screen; the gate reaches it through this interface, never through the login screen's header.
class LoginScreen {
public:
    virtual ~LoginScreen() = default;
    // Runs once, after a successful login has closed the login screen.
    virtual void setSuccessHandler(std::function<void()> handler) = 0;
    // Runs when the user leaves the login screen by its back button.
    virtual void setBackHandler(std::function<void()> handler) = 0;
};

// The one way a screen asks for a signed-in user.
namespace LoginGate {

// The login screen from the storyboard as the root of a new navigation wrapper, presented over
// `from`. Returns the login screen. The handlers are the caller's to guard against its own death.
kit::ViewController *presentLogin(kit::ViewController *from, std::function<void()> success,
                                  std::function<void()> back = {});
// The same with the login scene of a given storyboard (a screen that always takes the phone's).
kit::ViewController *presentLogin(const kit::Storyboard &storyboard, kit::ViewController *from,
                                  std::function<void()> success, std::function<void()> back = {});

// Runs `action` at once when the user is signed in; otherwise presents the login screen first and
// runs `action` after a successful login (`back` if the user leaves the login screen instead).
void requireLogin(kit::ViewController *from, std::function<void()> action, std::function<void()> back = {});

} // namespace LoginGate
