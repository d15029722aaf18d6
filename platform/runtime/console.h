#pragma once
// The system console: on Linux, the system log (journald or syslog) under the
// name "mugzap". Lines are plain text with no levels beyond their own prefixes.

namespace mugzap {

void consoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mugzap

// consoleLog with the calling function's name and line in front: "name [Line n] ...".
#define MUGZAP_LOG(format, ...) \
    ::mugzap::consoleLog("%s [Line %d] " format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

namespace mugzap {}  // namespace mugzap
