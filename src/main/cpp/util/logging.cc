/*
 * Gathers a message through the << operators and writes it to standard error as one string when
 * the entry is destroyed, which for a temporary is the end of its statement. Info entries are
 * dropped there, and a fatal entry ends the process after its text is written.
 */
#include "src/main/cpp/util/logging.h"

#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"

#include <cstdlib>

#include "src/main/cpp/util/console_output.h"

namespace cobalt_util {

const char* LogLevelName(MessageLevel level) {
  static const char* const kNames[] = {"INFO", "USER", "WARNING", "ERROR", "FATAL"};
  const int value = static_cast<int>(level);
  if (value < 0 || value >= 5) {
    // The entry's destructor exits at the end of this statement, so kNames is not read out of
    // range. It looks up the name of kFatal, which is 4 and valid, so the call does not recurse
    // further.
    LogEntry(MessageLevel::kFatal, 37) << "CHECK failed: static_cast<int>(level) < 5: "
                        << "LogLevelName: level out of range, there are only 5 levels.";
  }
  return kNames[value];
}

LogEntry::~LogEntry() {
  if (level_ == MessageLevel::kInfo) return;
  // One line: the level's text (but for USER), the entry's, a line feed.
  String line;
  if (level_ != MessageLevel::kUser) {
    line += LogLevelName(level_);
    line += ": ";
  }
  line += text_;
  line += '\n';
  WriteStdTextUtf8(StdStream::kError, line);
  // The write has to come first, since std::exit does not return.
  if (level_ == MessageLevel::kFatal) std::exit(exit_code_);
}

LogEntry& LogEntry::operator<<(const char* text) {
  text_ += text;
  return *this;
}

LogEntry& LogEntry::operator<<(std::string_view text) {
  text_ += text;
  return *this;
}

LogEntry& LogEntry::operator<<(uint32_t value) {
  text_ += DecimalUnsigned(value);
  return *this;
}

}  // namespace cobalt_util
