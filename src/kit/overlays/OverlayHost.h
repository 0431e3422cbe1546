#pragma once

class QWidget;

namespace kit {

// Where the kit's pop-ups go. For a view: the overlay layer of the kit window that holds it, else
// its top-level widget. For nullptr: the key window's overlay layer, else the active or first
// visible top-level widget; nullptr when the app shows no window at all.
QWidget *overlayHostFor(QWidget *view);
QWidget *keyWindowOverlayHost();

} // namespace kit
