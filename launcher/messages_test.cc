#include "launcher/messages.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

TEST(MessagesDeathTest, FatalAndReportLines) {
  EXPECT_EXIT(FatalLauncherError(L"Failed to parse launch info."), ::testing::ExitedWithCode(1),
              "^LAUNCHER ERROR: Failed to parse launch info.");
  EXPECT_EXIT(FatalLauncherError(L"Cannot find key \"%hs\" from launch data.\n", "k"),
              ::testing::ExitedWithCode(1),
              "^LAUNCHER ERROR: Cannot find key \"k\" from launch data.\\s+");
  EXPECT_EXIT(
      {
        ReportLauncherError(L"first %s\nsecond", L"line");
        ReportLauncherError(L"caf\u00e9");
        std::exit(3);
      },
      ::testing::ExitedWithCode(3),
      "^LAUNCHER ERROR: first line\\s+second\\s+LAUNCHER ERROR: caf\xC3\xA9");
}

TEST(Messages, DescribeLastWindowsError) {
  SetLastError(0);
  EXPECT_EQ(DescribeLastWindowsError(), "");
  SetLastError(2);
  const std::string text = DescribeLastWindowsError();
  EXPECT_EQ(text.rfind("(error: 2): ", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(DescribeLastWindowsError(), "(error: 3735928559): ");
}

}  // namespace
}  // namespace wharf::launcher
