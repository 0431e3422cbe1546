#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"

#include <QPixmap>
#include <QUrl>

// Pictures from web addresses in image views and buttons, through the HTTP layer's web-image
// loader: the controls know only that a picture may be on its way (ImageLoad); this is where it
// comes from. Each slot (a view's image, a button's image or background image for a state) loads
// one picture at a time: the placeholder shows at once and the loaded picture replaces it; a later
// picture for the slot, from code or the web, drops a load on its way. The address a slot already
// shows loads nothing again.
namespace kit {

// With showSpinner an activity indicator of the style turns in the middle while it loads.
void setImageWithURL(ImageView *view, const QUrl &url, const QPixmap &placeholder = {}, bool showSpinner = false,
                     ActivityIndicator::Style spinnerStyle = ActivityIndicator::Style::Gray);
void setImageWithURL(Button *button, const QUrl &url, const QPixmap &placeholder = {},
                     ControlStates state = ControlState::Normal);
void setBackgroundImageWithURL(Button *button, const QUrl &url, const QPixmap &placeholder = {},
                               ControlStates state = ControlState::Normal);
// The same from an address as a feed gives it, read as QUrl reads it.
void setImageWithURL(ImageView *view, const QString &address, const QPixmap &placeholder = {},
                     bool showSpinner = false, ActivityIndicator::Style spinnerStyle = ActivityIndicator::Style::Gray);
void setImageWithURL(Button *button, const QString &address, const QPixmap &placeholder = {},
                     ControlStates state = ControlState::Normal);

} // namespace kit
