#pragma once

#include "app/AppDelegate.h"
#include "kit/screens/AppLifecycle.h"
#include "kit/screens/Window.h"

#include <QVariantMap>

class QApplication;

// The app as the platform launches it: every scene registered, the window, the application
// delegate with its launch sequence, the life-cycle callbacks, and the storyboard's first scene as
// the window's root, shown. It lasts as long as the object: `kavel` makes one for its run, and a
// test that drives the whole app makes one per launch.
class LaunchedApp {
public:
    explicit LaunchedApp(const QVariantMap &launchOptions = {});
    LaunchedApp(const LaunchedApp &) = delete;
    LaunchedApp &operator=(const LaunchedApp &) = delete;

    kit::Window &window() { return m_window; }
    AppDelegate &delegate() { return m_delegate; }

private:
    kit::Window m_window;
    AppDelegate m_delegate;
    kit::AppLifecycle m_lifecycle;
};

// Launches the app, then runs the loop; returns the loop's result.
int runApplication(QApplication &app, const QVariantMap &launchOptions = {});
