/*
 * Defines the video API's logging category, used for its warning and info messages.
 */
#include "video/api/VideoApiLog.h"

Q_LOGGING_CATEGORY(lcVideoApi, "kavel.video.api")
