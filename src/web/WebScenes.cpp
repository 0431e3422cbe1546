#include "web/WebScenes.h"

void registerWebScenes()
{
}
