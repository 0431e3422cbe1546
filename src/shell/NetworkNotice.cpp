/*
 * Turns a reachability status into a toast over the given view: cellular and no-connection each
 * produce their note, and Wi-Fi produces nothing.
 */
#include "shell/NetworkNotice.h"

#include "kit/overlays/Toast.h"

using namespace Qt::StringLiterals;

namespace NetworkNotice {

void checkNetWork(QWidget *view, kit::Reachability::Status status)
{
    switch (status) {
    case kit::Reachability::Status::Cellular:
        kit::Toast::show(view, u"你刚离开了Wi-Fi，小心流量哦~"_s, 3.0, kit::Toast::Position::Center);
        break;
    case kit::Reachability::Status::None:
        kit::Toast::show(view, u"没有网络"_s, 3.0, kit::Toast::Position::Bottom);
        break;
    case kit::Reachability::Status::WiFi:
        break;
    }
}

} // namespace NetworkNotice
