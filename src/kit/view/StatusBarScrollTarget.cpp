/*
 * Scans every descendant of the window for targets that take the tap, returns false when it finds
 * a second one, and otherwise scrolls the single match to its top with animation.
 */
#include "kit/view/StatusBarScrollTarget.h"

#include <QWidget>

namespace kit {

bool StatusBarScrollTarget::scrollToTopInWindow(QWidget *window)
{
    if (!window)
        return false;
    StatusBarScrollTarget *only = nullptr;
    const auto all = window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        auto *target = dynamic_cast<StatusBarScrollTarget *>(widget);
        if (!target || !target->takesStatusBarTap())
            continue;
        if (only)
            return false;
        only = target;
    }
    if (!only)
        return false;
    only->scrollToTop(true);
    return true;
}

} // namespace kit
