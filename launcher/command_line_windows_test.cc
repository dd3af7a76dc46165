// QuoteWindowsArgument against the system's own reader of command lines.
#include <gtest/gtest.h>

#include "launcher/portable/command_line.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/shell_rules.h"

#include <shellapi.h>

namespace wharf::launcher {
namespace {

using testing::HardArguments;
using testing::SplitLikeCrt;

std::vector<std::wstring> SplitLikeWindows(const std::wstring& line) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  return args;
}

TEST(QuoteWindowsArgument, CommandLineToArgvReadsItBack) {
  for (const std::wstring& arg : HardArguments()) {
    const std::wstring line = L"\"c:\\x.exe\" " + QuoteWindowsArgument(arg) + L" end";
    const std::vector<std::wstring> args = SplitLikeWindows(line);
    ASSERT_EQ(args.size(), 3u) << line;
    EXPECT_EQ(args[1], arg) << line;
    EXPECT_EQ(SplitLikeCrt(line), args) << line;  // the reference splitter agrees
  }
}

}  // namespace
}  // namespace wharf::launcher
