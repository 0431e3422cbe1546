#include "video/browse/BrowseScenes.h"

void registerBrowseScenes()
{
}
