#include "video/play/PlayScenes.h"

void registerPlayScenes()
{
}
