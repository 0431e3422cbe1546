#include "points/PointsScenes.h"

void registerPointsScenes()
{
}
