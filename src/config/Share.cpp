#include "config/Share.h"

Share &Share::sharedShare()
{
    static Share share;
    return share;
}
