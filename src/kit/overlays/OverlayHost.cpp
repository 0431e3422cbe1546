/*
 * Chooses the widget that pop-ups are parented to. A view resolves to its kit Window's overlay
 * layer, or else its top-level widget. Without a view, the search goes from the key window to the
 * active window, then to the first visible top-level widget.
 */
#include "kit/overlays/OverlayHost.h"

#include "kit/view/View.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"

#include <QApplication>

namespace kit {

QWidget *keyWindowOverlayHost()
{
    if (Window *key = Window::keyWindow())
        return key->overlayLayer();
    if (QWidget *active = QApplication::activeWindow())
        return overlayHostFor(active);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible() && window->isWindow() && !window->inherits("QMenu"))
            return overlayHostFor(window);
    return nullptr;
}

QWidget *overlayHostFor(QWidget *view)
{
    if (!view)
        return keyWindowOverlayHost();
    QWidget *top = view->window();
    if (auto *window = qobject_cast<Window *>(top))
        return window->overlayLayer();
    return top;
}

} // namespace kit
