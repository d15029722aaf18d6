#pragma once
// The system console: on Linux, the system log (journald or syslog) under the
// name "mugzap". Lines are plain text with no levels beyond their own prefixes.

namespace mugzap {

void consoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mugzap
