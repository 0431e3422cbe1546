#include "account/AccountScenes.h"

void registerAccountScenes()
{
}
