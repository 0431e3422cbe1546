#include "app/AppScenes.h"

#include "app/WelcomeViewController.h"
#include "kit/ui/Storyboard.h"
#include "shell/ShellScenes.h"

using namespace Qt::StringLiterals;

void registerAppScenes()
{
    kit::Storyboard::registerScene<WelcomeViewController>(u"WelcomeViewController"_s);
    kit::Storyboard::setInitialScene(u"WelcomeViewController"_s);
    registerShellScenes();
}
