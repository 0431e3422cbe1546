/*
 * Defines lcPlay, the Qt logging category named "kavel.video.play".
 */
#include "video/play/PlayLog.h"

Q_LOGGING_CATEGORY(lcPlay, "kavel.video.play")
