/*
 * Returns the current context's KXMessage and places banners at the key window's status bar bottom
 * plus 44 points, or at 44 when no key window exists.
 */
#include "web/KXMessage.h"

#include "kit/core/Context.h"
#include "kit/screens/Window.h"

KXMessage &KXMessage::sharedMessage()
{
    return kit::Context::current().service<KXMessage>();
}

double KXMessage::navigationbarBottomOfViewController(kit::ViewController *screen)
{
    Q_UNUSED(screen)
    const kit::Window *window = kit::Window::keyWindow();
    const double statusBarBottom = window ? window->statusBarFrame().bottom() : 0;
    return statusBarBottom + 44;
}
