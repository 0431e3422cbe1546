#include "account/AccountScenes.h"

#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "kit/screens/Storyboard.h"

void registerAccountScenes()
{
    kit::Storyboard::registerScene<LoginViewController>(LoginViewController::sceneName);
    kit::Storyboard::registerScene<RegisterViewController>(RegisterViewController::sceneName);
}
