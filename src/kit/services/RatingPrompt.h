#pragma once

#include <QString>
#include <QUrl>

namespace kit {

// Stand-in for the rating-prompt SDK. Its own prompt schedule is left out: it never asks the
// user. Opening the ratings page hands the configured store page to SystemBrowser. Calls are
// recorded in ServiceLog under "rating".
class RatingPrompt {
public:
    static void setAppId(const QString &appId);
    static void setRatingsPage(const QUrl &page);
    static void appLaunched();
    static void openRatingsPage();
};

} // namespace kit
