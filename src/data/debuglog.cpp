/*
 * Defines the logging category LINKDEBUG writes to, enabled by default.
 */
#include "debuglog.h"

Q_LOGGING_CATEGORY(linkLog, "vorlune.link")
