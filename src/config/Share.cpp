/*
 * Returns the Share held as a service of the current context.
 */
#include "config/Share.h"

#include "kit/core/Context.h"

Share &Share::sharedShare()
{
    return kit::Context::current().service<Share>();
}
