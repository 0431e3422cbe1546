/*
 * Defines the logging category lcComments that the comment code logs through.
 */
#include "video/comments/CommentsLog.h"

Q_LOGGING_CATEGORY(lcComments, "kavel.video.comments")
