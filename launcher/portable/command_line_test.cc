#include "launcher/portable/command_line.h"

#include <gtest/gtest.h>

#include "test/shell_rules.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

using testing::SplitLikeCrt;
using testing::HardArguments;
using testing::SplitLikeMsys;
using Words = std::vector<WString>;

// Backslashes are doubled just where a double quote follows, be it one in the text or the closing
// one. So a\\"b gets four backslashes for its two and a fifth for the quote, while the one in "a
// b\c" stays single. A word that needs no quotes, such as ends\, keeps its last backslash as it
// is.
TEST(QuoteWindowsArgument, Table) {
  const struct {
    WString in, out;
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

TEST(BuildCommandLine, TheProgramInQuotesThenOptionsBareAndWordsByTheChildsRule) {
  const ChildArguments args = {{L"-c"}, {L"x", L"y z", L"", L"a\\\"b"}};
  const struct {
    Quoting quoting;
    WString line;
  } cases[] = {
      {Quoting::kWindows, L"\"c:\\a b\\p.exe\" -c x \"y z\" \"\" \"a\\\\\\\"b\""},
      {Quoting::kMsys2, L"\"c:\\a b\\p.exe\" -c \"x\" \"y z\" \"\" \"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildCommandLine(L"c:\\a b\\p.exe", args, c.quoting), c.line);
  EXPECT_EQ(BuildCommandLine(L"p", {}, Quoting::kWindows), L"\"p\"");
  // What the child reads back is the raw words.
  EXPECT_EQ(SplitLikeMsys(BuildCommandLine(L"p", args, Quoting::kMsys2)),
            (std::vector<WString>{L"p", L"-c", L"x", L"y z", L"", L"a\\\"b"}));
}

// What bash's runtime hands to bash for the launcher's arguments.
std::vector<WString> ReadByMsys(const ChildArguments& bash_args) {
  std::vector<WString> words = SplitLikeMsys(BuildCommandLine(L"c:\\bash.exe", bash_args, Quoting::kMsys2));
  words.erase(words.begin());
  return words;
}

TEST(BashCommand, ScriptAndArgumentsReachTheScriptExactly) {
  const std::vector<WString> scripts = {L"C:\\w\\t.sh", L"c:\\my dir\\$x*\\s.sh",
                                             L"c:\\caf\u00e9\\t.sh"};
  const struct {
    BashScriptStart start;
    std::vector<WString> head;  // what bash gets before the script
  } starts[] = {{BashScriptStart::kByName, {L"-c", L"\"$0\" \"$@\""}}, {BashScriptStart::kAsFileToRead, {L"--"}}};
  for (const auto& s : starts) {
    for (const WString& script : scripts) {
      ChildArguments bash_args;
      size_t overlong = 0, bytes = 0;
      ASSERT_TRUE(BuildBashArguments(script, HardArguments(), s.start, &bash_args, &overlong, &bytes));
      std::vector<WString> expected = s.head;
      expected.push_back(script);
      expected.insert(expected.end(), HardArguments().begin(), HardArguments().end());
      EXPECT_EQ(ReadByMsys(bash_args), expected);
    }
  }
}

TEST(BashCommand, ExactArguments) {
  ChildArguments bash_args;
  size_t overlong = 0, bytes = 0;
  ASSERT_TRUE(BuildBashArguments(L"C:\\w\\t.sh", Words{L"a b", L"c", L"", L"x\"y\\"}, BashScriptStart::kByName,
                                 &bash_args, &overlong, &bytes));
  EXPECT_EQ(CommandLineWords(bash_args, Quoting::kMsys2), (std::vector<WString>{L"-c", L"\"\\\"$0\\\" \\\"$@\\\"\"",
                                                   L"\"C:\\\\w\\\\t.sh\"", L"\"a b\"", L"\"c\"",
                                                   L"\"\"", L"\"x\\\"y\\\\\""}));
  ASSERT_TRUE(BuildBashArguments(L"t.sh", {}, BashScriptStart::kByName, &bash_args, &overlong, &bytes));
  EXPECT_EQ(CommandLineWords(bash_args, Quoting::kMsys2), (std::vector<WString>{L"-c", L"\"\\\"$0\\\" \\\"$@\\\"\"", L"\"t.sh\""}));
  ASSERT_TRUE(BuildBashArguments(L"t.sh", Words{L"a b"}, BashScriptStart::kAsFileToRead, &bash_args, &overlong, &bytes));
  EXPECT_EQ(CommandLineWords(bash_args, Quoting::kMsys2), (std::vector<WString>{L"--", L"\"t.sh\"", L"\"a b\""}));
}

TEST(BashCommand, ArgumentLengthLimitInUtf8Bytes) {
  const WString euro = L"\u20ac", face = L"\U0001F600", lone(1, static_cast<wchar_t>(0xD800));
  const auto repeat = [](const WString& s, size_t n) {
    WString out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const struct {
    WString word;
    size_t bytes;
  } cases[] = {
      {WString(8000, L'a'), 8000},
      {WString(8001, L'a'), 8001},
      {repeat(euro, 2666) + L"ab", 8000},
      {repeat(euro, 2667), 8001},
      {repeat(face, 2000), 8000},
      {repeat(face, 2000) + L"x", 8001},
      {repeat(lone, 2667), 8001},  // each as the three bytes of U+FFFD
      {repeat(L"\"\\", 4000), 8000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Length(c.word), c.bytes);
    ChildArguments bash_args;
    size_t overlong = 99, bytes = 0;
    const bool fits = BuildBashArguments(L"c:\\t.sh", Words{L"first", c.word}, BashScriptStart::kByName, &bash_args, &overlong, &bytes);
    EXPECT_EQ(fits, c.bytes <= kMaxBashArgumentBytes) << c.bytes;
    if (fits) {
      // Whole through the glob buffer, and the next word too.
      ASSERT_TRUE(BuildBashArguments(L"c:\\t.sh", Words{c.word, L"second", L"third"}, BashScriptStart::kByName, &bash_args,
                                     &overlong, &bytes));
      EXPECT_EQ(ReadByMsys(bash_args),
                (std::vector<WString>{L"-c", L"\"$0\" \"$@\"", L"c:\\t.sh", c.word, L"second", L"third"}));
    } else {
      EXPECT_EQ(overlong, 2u);
      EXPECT_EQ(bytes, c.bytes);
    }
  }
  ChildArguments bash_args;
  size_t overlong = 99, bytes = 0;
  EXPECT_FALSE(BuildBashArguments(L"c:\\" + WString(7998, L's'), {}, BashScriptStart::kAsFileToRead, &bash_args, &overlong, &bytes));
  EXPECT_EQ(overlong, 0u);
  EXPECT_EQ(bytes, 8001u);
}

TEST(BashCommand, TheGlobBufferCutsALongQuotedWord) {
  // What went wrong with the whole command in one quoted word: MSYS2 keeps
  // 8,191 characters of it, and whatever follows is lost.
  const WString word(8191, L'w');
  EXPECT_EQ(SplitLikeMsys(L"x \"" + word + L"\""), (std::vector<WString>{L"x", word}));
  // The result equals that of the line above, although " second" stood in the same quotes: the
  // loss gives no sign.
  EXPECT_EQ(SplitLikeMsys(L"x \"" + word + L" second\""), (std::vector<WString>{L"x", word}));
  // This word has 8,192 characters, one more than the cut allows, and survives because it is not
  // quoted.
  EXPECT_EQ(SplitLikeMsys(L"x " + word + L"v"), (std::vector<WString>{L"x", word + L"v"}));  // no glob
}

}  // namespace
}  // namespace wharf::launcher
