/*
 * Checks the level names, the text each tested level puts on standard error and the exit codes.
 * Code that ends the process runs inside EXPECT_EXIT, in a child process whose standard error is
 * matched against a pattern.
 */
#include "src/main/cpp/util/logging.h"

#include <gtest/gtest.h>

namespace cobalt_util {
namespace {

TEST(Logging, LevelNames) {
  EXPECT_STREQ(LogLevelName(MessageLevel::kInfo), "INFO");
  EXPECT_STREQ(LogLevelName(MessageLevel::kUser), "USER");
  EXPECT_STREQ(LogLevelName(MessageLevel::kWarning), "WARNING");
  EXPECT_STREQ(LogLevelName(MessageLevel::kError), "ERROR");
  EXPECT_STREQ(LogLevelName(MessageLevel::kFatal), "FATAL");
}

TEST(LoggingDeathTest, EntriesByLevel) {
  // The ^ ties "plain" to the start of the output, so any text from the info entry would break the
  // match. Status 0 shows that none of the three entries used its own 36.
  EXPECT_EXIT(
      {
        LogEntry(MessageLevel::kInfo, 36) << "quiet";
        LogEntry(MessageLevel::kUser, 36) << "plain";
        LogEntry(MessageLevel::kError, 36) << "bad " << 7u;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^plain\\s+ERROR: bad 7");
  EXPECT_EXIT(LogEntry(MessageLevel::kFatal, 36) << "GetCurrentDirectoryW failed (error " << 5u << ")",
              ::testing::ExitedWithCode(36), "^FATAL: GetCurrentDirectoryW failed \\(error 5\\)");
  // An entry without text still writes its prefix and exits.
  EXPECT_EXIT(LogEntry(MessageLevel::kFatal, 36), ::testing::ExitedWithCode(36), "^FATAL: ");
}

TEST(LoggingDeathTest, LevelsOutOfRangeAreFatal) {
  const char* expected =
      "^FATAL: CHECK failed: static_cast<int>\\(level\\) < 5: LogLevelName: level out of range, "
      "there are only 5 levels.";
  // 5 and -1 are the nearest values outside the range, one on each side.
  EXPECT_EXIT(LogLevelName(static_cast<MessageLevel>(5)), ::testing::ExitedWithCode(37), expected);
  EXPECT_EXIT(LogLevelName(static_cast<MessageLevel>(-1)), ::testing::ExitedWithCode(37), expected);
}

}  // namespace
}  // namespace cobalt_util
