/*
 * Defines the logging category of the screens code.
 */
#include "kit/screens/ScreensLog.h"

Q_LOGGING_CATEGORY(lcScreens, "kavel.screens")
