// Fatal log entries of the platform support library: "FATAL: text" on
// standard error, then the process ends with the entry's exit code.
#ifndef COBALT_UTIL_LOGGING_H_
#define COBALT_UTIL_LOGGING_H_

#include <cstdint>

#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

enum class MessageLevel { kInfo = 0, kUser = 1, kWarning = 2, kError = 3, kFatal = 4 };

/// The level's text; a level outside 0..4 ends the process with status 37.
const char* LogLevelName(MessageLevel level);

/// One message, emitted when the statement that built it ends.
class LogEntry {
 public:
  LogEntry(MessageLevel level, int exit_code) : level_(level), exit_code_(exit_code) {}
  LogEntry(const LogEntry&) = delete;
  LogEntry& operator=(const LogEntry&) = delete;
  /// Writes the entry; for kFatal, ends the process with the exit code.
  ~LogEntry();

  LogEntry& operator<<(const char* text);
  LogEntry& operator<<(std::string_view text);
  LogEntry& operator<<(uint32_t value);

 private:
  MessageLevel level_;
  int exit_code_;
  String text_;
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_LOGGING_H_
