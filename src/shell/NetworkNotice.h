#pragma once

#include "kit/http/Reachability.h"

class QWidget;

// The note the list and play screens show about the connection, on start and on every change:
// cellular "你刚离开了Wi-Fi，小心流量哦~" (3 s, centre), none "没有网络" (3 s, bottom), Wi-Fi nothing.
namespace NetworkNotice {

void checkNetWork(QWidget *view, kit::Reachability::Status status);

} // namespace NetworkNotice
