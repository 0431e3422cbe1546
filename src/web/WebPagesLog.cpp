/*
 * Defines the logging category "kavel.webpages" for the web-page code.
 */
#include "web/WebPagesLog.h"

Q_LOGGING_CATEGORY(lcWebPages, "kavel.webpages")
