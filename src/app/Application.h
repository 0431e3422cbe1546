#pragma once

#include <QVariantMap>

class QApplication;

// What the platform does around the application delegate: the window, the launch callback, the
// storyboard's first scene as the window's root, the life-cycle callbacks, then the run loop.
// Returns the loop's result.
int runApplication(QApplication &app, const QVariantMap &launchOptions = {});
