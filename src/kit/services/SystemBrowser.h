#pragma once

#include <QUrl>

namespace kit {

// Opens a link in the desktop's own browser. Only http and https links are handed over, and never
// through a shell. Every request is recorded in ServiceLog under "browser" (call "openURL", args
// "url" and "accepted"); on the offscreen platform nothing is opened, which is what tests rely on.
class SystemBrowser {
public:
    // True when the link was accepted (http or https with a host).
    static bool openURL(const QUrl &url);
    static bool canOpenURL(const QUrl &url);
    // False on the offscreen platform.
    static bool isOpeningEnabled();
};

} // namespace kit
