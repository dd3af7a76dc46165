/*
 * Checks the error lines and exit status of a child process, and the text built from the thread's
 * last error code.
 */
#include "launcher/messages.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

TEST(MessagesDeathTest, FatalAndReportLines) {
  EXPECT_EXIT(FatalLauncherError("Failed to parse launch info."), ::testing::ExitedWithCode(1),
              "^LAUNCHER ERROR: Failed to parse launch info.");
  EXPECT_EXIT(FatalLauncherError("Cannot find key \"%s\" from launch data.\n", "k"),
              ::testing::ExitedWithCode(1),
              "^LAUNCHER ERROR: Cannot find key \"k\" from launch data.\\s+");
  // Status 3 comes from the block's own exit, where a fatal error would give 1: it shows that
  // reporting returns. The \s+ accepts a line end as LF or CR LF.
  EXPECT_EXIT(
      {
        ReportLauncherError("first %ls\nsecond", L"line");
        ReportLauncherError("caf\u00e9");
        std::exit(3);
      },
      ::testing::ExitedWithCode(3),
      "^LAUNCHER ERROR: first line\\s+second\\s+LAUNCHER ERROR: caf\xC3\xA9");
}

TEST(Messages, DescribeLastWindowsError) {
  SetLastError(0);
  EXPECT_EQ(DescribeLastWindowsError(), "");
  SetLastError(2);
  // The system's text without the line end it comes with.
  EXPECT_EQ(DescribeLastWindowsError(), "(error: 2): File not found.");
  // A code without system text keeps its number, printed unsigned: 0xDEADBEEF gives 3735928559.
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(DescribeLastWindowsError(), "(error: 3735928559): ");
}

}  // namespace
}  // namespace wharf::launcher
