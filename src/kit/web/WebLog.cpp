/*
 * Defines the logging category that the engine loader and web views write their warnings and notes
 * to.
 */
#include "kit/web/WebLog.h"

// The plugin defines its own category under this same name, so one logging rule turns both on or
// off.
Q_LOGGING_CATEGORY(lcWeb, "kavel.web")
