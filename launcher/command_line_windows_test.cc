// QuoteWindowsArgument against the system's own reader of command lines.
#include <gtest/gtest.h>

#include "launcher/portable/command_line.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/shell_rules.h"

#include <shellapi.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

using testing::HardArguments;
using testing::SplitLikeCrt;

// CommandLineToArgvW hands back the pointers and their text in one block, so a single LocalFree
// releases both, once the strings have been built from it.
std::vector<WString> SplitLikeWindows(const WString& line) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  std::vector<WString> args(argv, argv + argc);
  LocalFree(argv);
  return args;
}

TEST(QuoteWindowsArgument, CommandLineToArgvReadsItBack) {
  for (const WString& arg : HardArguments()) {
    // The argument sits between a program name and a marker, so a misplaced closing quote shows up
    // as a wrong count or a changed neighbour. For example `a b\` is quoted as `"a b\\"`; with one
    // backslash fewer, the quote would be read as text and swallow `end`.
    const WString line = L"\"c:\\x.exe\" " + QuoteWindowsArgument(arg) + L" end";
    const std::vector<WString> args = SplitLikeWindows(line);
    ASSERT_EQ(args.size(), 3u) << line;
    EXPECT_EQ(args[1], arg) << line;
    EXPECT_EQ(SplitLikeCrt(line), args) << line;  // the reference splitter agrees
  }
}

}  // namespace
}  // namespace wharf::launcher
