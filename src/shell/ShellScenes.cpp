#include "shell/ShellScenes.h"

#include "kit/screens/Storyboard.h"
#include "shell/ADLinkViewController.h"
#include "shell/CustomTabViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/LeftViewController.h"
#include "shell/Scenes.h"

void registerShellScenes()
{
    kit::Storyboard::registerScene<CustomTabViewController>(scenes::CustomTabViewController);
    kit::Storyboard::registerScene<GetKavelCoinViewController>(scenes::GetKavelCoinViewController);
    kit::Storyboard::registerScene<LeftViewController>(scenes::LeftViewController);
    kit::Storyboard::registerScene<ADLinkViewController>(scenes::LinkViewController);
}
