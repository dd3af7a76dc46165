// The launcher's messages: "LAUNCHER ERROR: " lines on standard error.
#ifndef WHARF_LAUNCHER_MESSAGES_H_
#define WHARF_LAUNCHER_MESSAGES_H_

#include "src/main/cpp/util/portable/owned_string.h"

// The messages' formats take "%ls" for a wide string and "%s" for a narrow
// (UTF-8) one, as C's printf does (message_format.h): both compilers check
// each call's arguments against its format.
#if defined(__clang__)
#define WHARF_MESSAGE_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define WHARF_MESSAGE_FORMAT __attribute__((format(gnu_printf, 1, 2)))
#endif

namespace wharf::launcher {

/// Prints "LAUNCHER ERROR: " and the message, then exits with status 1.
[[noreturn]] void FatalLauncherError(const char* format, ...) WHARF_MESSAGE_FORMAT;
/// While set (not null), FatalLauncherError calls `cleanup` with `context`
/// after its message and before the process ends, once.
void SetFatalErrorCleanup(void (*cleanup)(void*), void* context);
/// Runs the cleanup SetFatalErrorCleanup set, if any, once.
void RunFatalErrorCleanup();
/// Prints "LAUNCHER ERROR: " and the message, then returns.
void ReportLauncherError(const char* format, ...) WHARF_MESSAGE_FORMAT;
/// "(error: CODE): " and the system text for GetLastError(), its inserts
/// ("%1") filled with `insert` or removed; "" for 0.
String DescribeLastWindowsError(std::wstring_view insert = std::wstring_view());
/// Writes text to standard output (UTF-8 to a pipe or file, UTF-16 to a
/// console, "\n" as CR LF); false, after a message on standard error, if
/// it could not all be written.
bool PrintToStdout(const WString& text);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_MESSAGES_H_
