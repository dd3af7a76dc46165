/*
 * Checks quoting by round trips: arguments are quoted, the resulting line is split again, and the
 * words must equal the originals. Windows quoting is read back by the system's own parser and by a
 * reference splitter. The bash text passes two readers in order, first the runtime's argument
 * splitting and then bash's word splitting, which undo EscapeForBashCommand and QuoteForBash in
 * turn. Fixed tables pin the exact text beside these round trips.
 */
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"
#include "test/shell_rules.h"

#include <shellapi.h>

namespace wharf::launcher {
namespace {

using testing::SplitLikeBash;
using testing::SplitLikeCrt;
using testing::SplitLikeMsys;

// Arguments that are hard to pass through a Windows command line.
const std::vector<std::wstring>& HardArguments() {
  // One static vector, returned by reference, so begin() and end() taken from two separate calls
  // still form a valid range.
  static const std::vector<std::wstring> kArgs = {
      L"",          L"plain",        L"two words",     L"\"",         L"a\"b",
      L"a\\\"b",    L"a\\\\\"b",     L"trail\\",       L"trail\\\\",  L"sp trail\\",
      L"sp \\\\",   L"tab\there",    L"\t",            L"c:\\dir\\",  L"\\\\server\\share",
      L"caf\u00e9", L"\U0001F600 x", L"\"quoted\"",    L"'single'",   L"a b\"c\\",
      L"$HOME",     L"*",            L"a;b",           L"$(x)",       L"`x`",
      L"~",         L"{a,b}",        L"@file",         L"line\nbreak", L"it's",
      L"back\\slash", L"%PATH%",     L"^&|<>",
  };
  return kArgs;
}

// CommandLineToArgvW returns the pointers and their strings in one block, so the strings are
// copied before the single LocalFree.
std::vector<std::wstring> SplitLikeWindows(const std::wstring& line) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  return args;
}

// Backslashes double only when a quote follows them, the closing one included. The two in a\\"b
// become 2 * 2 + 1 = 5, the last escaping the quote, and the two ending "a b\\" become four. In
// "ends\" nothing is quoted, so its backslash stays single.
TEST(QuoteWindowsArgument, Table) {
  const struct {
    std::wstring in, out;
  } cases[] = {
      {L"", L"\"\""},
      {L"plain", L"plain"},
      {L"ends\\", L"ends\\"},
      {L"a b", L"\"a b\""},
      {L"a b\\c", L"\"a b\\c\""},
      {L"a b\\\\", L"\"a b\\\\\\\\\""},
      {L"a\"b", L"\"a\\\"b\""},
      {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
      {L"tab\tx", L"\"tab\tx\""},
      {L"caf\u00e9", L"caf\u00e9"},
      {L"caf\u00e9 x", L"\"caf\u00e9 x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteWindowsArgument(c.in), c.out);
}

TEST(QuoteWindowsArgument, CommandLineToArgvReadsItBack) {
  for (const std::wstring& arg : HardArguments()) {
    // The trailing "end" exposes an argument that does not close: a backslash left to escape the
    // closing quote would swallow it and change the count.
    const std::wstring line = L"\"c:\\x.exe\" " + QuoteWindowsArgument(arg) + L" end";
    const std::vector<std::wstring> args = SplitLikeWindows(line);
    ASSERT_EQ(args.size(), 3u) << line;
    EXPECT_EQ(args[1], arg) << line;
    EXPECT_EQ(SplitLikeCrt(line), args) << line;  // the reference splitter agrees
  }
}

// Arguments go in verbatim, so callers must quote them first. The empty one here adds only its
// separator, hence the trailing space.
TEST(BuildCommandLineText, QuotesOnlyTheExecutable) {
  EXPECT_EQ(BuildCommandLineText(L"c:\\a b\\p.exe", {L"x", L"\"y z\"", L""}),
            L"\"c:\\a b\\p.exe\" x \"y z\" ");
  EXPECT_EQ(BuildCommandLineText(L"p", {}), L"\"p\"");
}

TEST(BashCommand, ScriptAndArgumentsReachTheScriptExactly) {
  const std::vector<std::wstring> scripts = {L"C:\\w\\t.sh", L"c:\\my dir\\$x*\\s.sh",
                                             L"c:\\caf\u00e9\\t.sh"};
  for (const std::wstring& script : scripts) {
    std::wstring command = QuoteForBash(script);
    for (const std::wstring& arg : HardArguments()) command += L" " + QuoteForBash(arg);
    const std::wstring line = L"\"c:\\bash.exe\" -c " + EscapeForBashCommand(command);
    const std::vector<std::wstring> msys = SplitLikeMsys(line);
    // The program, -c and the command: the whole bash text has to arrive as a single argument
    // before its words can be checked.
    ASSERT_EQ(msys.size(), 3u);
    EXPECT_EQ(msys[1], L"-c");
    std::vector<std::wstring> words;
    ASSERT_TRUE(SplitLikeBash(msys[2], &words)) << msys[2];
    std::vector<std::wstring> expected = {script};
    expected.insert(expected.end(), HardArguments().begin(), HardArguments().end());
    EXPECT_EQ(words, expected);
  }
}

TEST(BashCommand, WorkedExample) {
  // Script C:\w\t.sh with the arguments "a b" and "c".
  const std::wstring command =
      QuoteForBash(L"C:\\w\\t.sh") + L" " + QuoteForBash(L"a b") + L" " + QuoteForBash(L"c");
  EXPECT_EQ(command, L"\"C:\\\\w\\\\t.sh\" \"a b\" \"c\"");
  // Escaping runs over text that is already quoted, so a backslash of the path, two after
  // QuoteForBash, is now four.
  EXPECT_EQ(EscapeForBashCommand(command),
            L"\"\\\"C:\\\\\\\\w\\\\\\\\t.sh\\\" \\\"a b\\\" \\\"c\\\"\"");
  EXPECT_EQ(EscapeForBashCommand(L"x"), L"\"x\"");
  EXPECT_EQ(QuoteForBash(L""), L"\"\"");
}

}  // namespace
}  // namespace wharf::launcher
