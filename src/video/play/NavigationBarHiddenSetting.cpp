/*
 * Returns the bar-hidden flag object that the current context provides as a service.
 */
#include "video/play/NavigationBarHiddenSetting.h"

#include "kit/core/Context.h"

NavigationBarHiddenSetting &NavigationBarHiddenSetting::sharedHiddenSetting()
{
    return kit::Context::current().service<NavigationBarHiddenSetting>();
}
