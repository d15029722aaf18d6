/*
 * Sends each console line to the system log, printf-formatted, at the user facility and info
 * priority.
 */
#include <syslog.h>

#include <cstdarg>

#include "platform/runtime/console.h"

namespace mugzap {

void consoleLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsyslog(LOG_USER | LOG_INFO, format, args);
    va_end(args);
}

}  // namespace mugzap
