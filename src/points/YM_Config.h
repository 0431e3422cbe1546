#pragma once

#include <QString>

#include <functional>

class QWidget;

// The app's facade over the "youmi" offer-wall SDK.
class YM_Config {
public:
    // Starts the SDK with the edition's keys; the device id is the user id the network credits.
    static void getAppID(const QString &appID, const QString &appSecret, QWidget *window);
    // Opens the wall; block runs when the user is back from it.
    static void showWall(std::function<void()> block);
};
