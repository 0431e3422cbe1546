#pragma once

#include "kit/view/View.h"

// The table tabs' rows flash light yellow while touched.
inline kit::View *makeRowSelectedBackground()
{
    auto *view = new kit::View;
    view->setBackgroundColor(QColor(255, 237, 176));
    return view;
}
