/*
 * Defines lcMedia, the logging category the media code writes to.
 */
#include "kit/media/MediaLog.h"

Q_LOGGING_CATEGORY(lcMedia, "kavel.media")
