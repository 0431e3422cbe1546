#pragma once

#include <QPointer>
#include <QWidget>

namespace kit {

// Puts view into slot as a child of owner, shown or hidden, and deletes the view the slot held
// before. Returns false (and changes nothing) when the slot holds that view already.
inline bool replaceOwnedView(QPointer<QWidget> &slot, QWidget *view, QWidget *owner, bool shown)
{
    if (view == slot)
        return false;
    delete slot.data();
    slot = view;
    if (view) {
        view->setParent(owner);
        view->setVisible(shown);
    }
    return true;
}

} // namespace kit
