#pragma once

namespace kit {
class Context;
class ViewController;
}

// The drop-down banner's shared manager as the app once configured it. Nothing in the app uses it;
// banners go through kit::Banner.
class KXMessage {
public:
    // The current context's, made on the first call.
    static KXMessage &sharedMessage();
    // Where banners start: the bottom of the status bar's frame plus 44 points (the screen is
    // ignored).
    static double navigationbarBottomOfViewController(kit::ViewController *screen);

private:
    friend class kit::Context;
    KXMessage() = default;
};
