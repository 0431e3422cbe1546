/*
 * Defines the logging category lcView for the view code.
 */
#include "kit/view/ViewLog.h"

Q_LOGGING_CATEGORY(lcView, "kavel.view")
