#include "mall/MallScenes.h"

void registerMallScenes()
{
}
