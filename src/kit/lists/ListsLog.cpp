/*
 * Defines the logging category the list code's warnings go to.
 */
#include "kit/lists/ListsLog.h"

Q_LOGGING_CATEGORY(lcLists, "kavel.lists")
