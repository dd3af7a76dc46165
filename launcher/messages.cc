/*
 * Formats the launcher's error lines for standard error and ends the process when an error is
 * fatal. Both kinds of error go through one printer, which adds the prefix and the line end. A
 * fatal error then runs the registered cleanup, held with its context in two globals, before
 * exiting with status 1. Text for standard output takes the error path only when its write fails.
 */
#include "launcher/messages.h"

#include <cstdarg>
#include <cstdlib>

#include "launcher/portable/message_format.h"
#include "src/main/cpp/util/console_output.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

constexpr wchar_t kPrefix[] = L"LAUNCHER ERROR: ";

void (*g_fatal_cleanup)(void*) = nullptr;
void* g_fatal_cleanup_context = nullptr;

void PrintMessageLine(const char* format, va_list args) {
  cobalt_util::WriteStdText(cobalt_util::StdStream::kError,
                            kPrefix + FormatMessageV(format, args) + L"\n");
}

}  // namespace

void FatalLauncherError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintMessageLine(format, args);
  va_end(args);
  RunFatalErrorCleanup();
  std::exit(1);
}

void RunFatalErrorCleanup() {
  // Taken first: a failure inside the cleanup ends the process plainly.
  void (*cleanup)(void*) = g_fatal_cleanup;
  g_fatal_cleanup = nullptr;
  if (cleanup != nullptr) cleanup(g_fatal_cleanup_context);
}

// There is one slot: a later call replaces the earlier cleanup, and a null one empties it. The
// context must stay valid while its cleanup is set.
void SetFatalErrorCleanup(void (*cleanup)(void*), void* context) {
  g_fatal_cleanup = cleanup;
  g_fatal_cleanup_context = context;
}

void ReportLauncherError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintMessageLine(format, args);
  va_end(args);
}

String DescribeLastWindowsError(std::wstring_view insert) {
  const DWORD code = ::GetLastError();
  return code == 0 ? String() : cobalt_util::SystemErrorText(code, insert);
}

bool PrintToStdout(const WString& text) {
  if (cobalt_util::WriteStdText(cobalt_util::StdStream::kOutput, text)) return true;
  // Taken before the report, whose own write may change the last error.
  const String reason = DescribeLastWindowsError();
  ReportLauncherError("Cannot write to standard output: %s", reason.c_str());
  return false;
}

}  // namespace wharf::launcher
