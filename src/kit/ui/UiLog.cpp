/*
 * Defines the lcUi logging category declared in UiLog.h.
 */
#include "kit/ui/UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "kavel.ui")
