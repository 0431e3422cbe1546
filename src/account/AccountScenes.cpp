/*
 * Maps the two account scene identifiers to their controller classes, so the storyboard can build
 * the login and register screens by scene.
 */
#include "account/AccountScenes.h"

#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"

void registerAccountScenes()
{
    kit::Storyboard::registerScene<LoginViewController>(scenes::LoginViewController);
    kit::Storyboard::registerScene<RegisterViewController>(scenes::RegisterViewController);
}
