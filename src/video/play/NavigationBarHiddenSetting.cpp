#include "video/play/NavigationBarHiddenSetting.h"

NavigationBarHiddenSetting &NavigationBarHiddenSetting::sharedHiddenSetting()
{
    static NavigationBarHiddenSetting setting;
    return setting;
}
