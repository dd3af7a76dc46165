/*
 * Checks the text conversions and the Windows error messages. Wording that the library composes
 * itself is compared exactly, while wording that comes from the system is checked only by prefix,
 * length or content, since it varies with the system's language.
 */
#include "src/main/cpp/util/strings.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

TEST(Strings, ConversionsStopAtTheFirstNul) {
  EXPECT_EQ(CstringToWstring(""), L"");
  EXPECT_EQ(WstringToCstring(L""), "");
  // The explicit length of 5 puts the NUL and "cd" inside the view; built from the bare literal,
  // it would already end at "ab".
  EXPECT_EQ(CstringToWstring(std::string_view("ab\0cd", 5)), L"ab");
  EXPECT_EQ(WstringToCstring(std::wstring_view(L"ab\0cd", 5)), "ab");
  EXPECT_EQ(WstringToCstring(L"\u4e2d\u6587\U0001F600"), "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80");
  EXPECT_EQ(CstringToWstring("\xE4\xB8\xAD\xE6\x96\x87"), L"\u4e2d\u6587");
  EXPECT_EQ(CstringToWstring("a\xFF" "b"), L"a\uFFFDb");  // malformed: a replacement character, not an exit
}

TEST(Strings, ErrorTexts) {
  // LastErrorText() reads the thread's last error, so each value is set just before the call.
  SetLastError(0);
  EXPECT_EQ(LastErrorText(), "success");
  SetLastError(5);
  const String five = LastErrorText();
  EXPECT_EQ(five.rfind("(error: 5): ", 0), 0u) << five;
  // The prefix "(error: 5): " is 12 characters long, so a greater size shows that system text
  // follows it.
  EXPECT_GT(five.size(), 12u);
  EXPECT_EQ(SystemErrorText(0xDEADBEEF), "(error: 3735928559): ");
  // A message's inserts are filled, or removed, never shown raw
  // (ERROR_BAD_EXE_FORMAT's text holds "%1").
  const String filled = SystemErrorText(193, L"C:\\tools\\x.exe");
  EXPECT_NE(filled.find("C:\\tools\\x.exe"), String::npos) << filled;
  EXPECT_EQ(filled.find('%'), String::npos) << filled;
  const String removed = SystemErrorText(193);
  EXPECT_EQ(removed.find('%'), String::npos) << removed;
  EXPECT_GT(removed.size(), 20u) << removed;

  EXPECT_EQ(FormatWindowsError(0), L"");
  EXPECT_EQ(FormatWindowsError(2).empty(), false);
  const WString none = FormatWindowsError(0xDEADBEEF);
  EXPECT_EQ(none.rfind(L"Error code 3735928559; cannot format message due to error code ", 0), 0u);

  EXPECT_EQ(ComposeErrorMessage(L"src/x", 12, L"Op", L"arg", WString(L"msg")),
            L"ERROR: src/x(12): Op(arg): msg");
  // The cast selects the overload that takes a code, and code 0 formats to an empty message.
  EXPECT_EQ(ComposeErrorMessage(L"f", 1, L"Op", L"a", static_cast<uint32_t>(0)),
            L"ERROR: f(1): Op(a): ");
}

}  // namespace
}  // namespace cobalt_util
