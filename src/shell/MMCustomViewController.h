#pragma once

#include "kit/screens/DrawerController.h"

// The drawer container of the shell: the tab screen in the centre, the drawer screen on the left.
class MMCustomViewController : public kit::DrawerController {
    Q_OBJECT
public:
    explicit MMCustomViewController(QObject *parent = nullptr);
    MMCustomViewController(kit::ViewController *center, kit::ViewController *left, QObject *parent = nullptr);

    // Portrait only; the window never turns.
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }
};
