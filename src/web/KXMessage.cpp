#include "web/KXMessage.h"

#include "kit/screens/Window.h"

KXMessage &KXMessage::sharedMessage()
{
    static KXMessage instance;
    return instance;
}

double KXMessage::navigationbarBottomOfViewController(kit::ViewController *screen)
{
    Q_UNUSED(screen)
    const kit::Window *window = kit::Window::keyWindow();
    const double statusBarBottom = window ? window->statusBarFrame().bottom() : 0;
    return statusBarBottom + 44;
}
