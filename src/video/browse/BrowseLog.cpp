/*
 * Defines the lcBrowse logging category under the name kavel.browse.
 */
#include "video/browse/BrowseLog.h"

Q_LOGGING_CATEGORY(lcBrowse, "kavel.browse")
