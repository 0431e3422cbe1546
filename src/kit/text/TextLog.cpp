/*
 * Defines the lcText logging category declared in TextLog.h.
 */
#include "kit/text/TextLog.h"

Q_LOGGING_CATEGORY(lcText, "kavel.text")
