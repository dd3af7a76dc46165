#include "src/main/cpp/util/strings.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/strings_testing.h"
#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {
namespace {

TEST(Strings, ConversionsStopAtTheFirstNul) {
  EXPECT_EQ(CstringToWstring(""), L"");
  EXPECT_EQ(WstringToCstring(L""), "");
  EXPECT_EQ(CstringToWstring(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(WstringToCstring(std::wstring(L"ab\0cd", 5)), "ab");
  EXPECT_EQ(WstringToCstring(L"\u4e2d\u6587\U0001F600"), "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80");
  EXPECT_EQ(CstringToWstring("\xE4\xB8\xAD\xE6\x96\x87"), L"\u4e2d\u6587");
}

int WINAPI RefuseToWide(UINT, DWORD, LPCCH, int, LPWSTR, int) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

int WINAPI RefuseToNarrow(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL) {
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return 0;
}

TEST(StringsDeathTest, ARefusedConversionEndsWithStatus37) {
  EXPECT_EXIT(
      CstringToWstringWith("bad input", RefuseToWide),
      ::testing::ExitedWithCode(37),
      "CstringToWstring: failed with error 87 \\(0x00000057\\), invalid input \"bad input\"");
  EXPECT_EXIT(
      WstringToCstringWith(L"wide", RefuseToNarrow),
      ::testing::ExitedWithCode(37),
      "WstringToCstring: failed with error 1113 \\(0x00000459\\), invalid input \"wide\"");
}

TEST(Strings, ErrorTexts) {
  SetLastError(0);
  EXPECT_EQ(LastErrorText(), "success");
  SetLastError(5);
  const std::string five = LastErrorText();
  EXPECT_EQ(five.rfind("(error: 5): ", 0), 0u) << five;
  EXPECT_GT(five.size(), 12u);
  EXPECT_EQ(SystemErrorText(0xDEADBEEF), "(error: 3735928559): ");

  EXPECT_EQ(FormatWindowsError(0), L"");
  EXPECT_EQ(FormatWindowsError(2).empty(), false);
  const std::wstring none = FormatWindowsError(0xDEADBEEF);
  EXPECT_EQ(none.rfind(L"Error code 3735928559; cannot format message due to error code ", 0), 0u);

  EXPECT_EQ(ComposeErrorMessage(L"src/x", 12, L"Op", L"arg", std::wstring(L"msg")),
            L"ERROR: src/x(12): Op(arg): msg");
  EXPECT_EQ(ComposeErrorMessage(L"f", 1, L"Op", L"a", static_cast<uint32_t>(0)),
            L"ERROR: f(1): Op(a): ");
}

}  // namespace
}  // namespace cobalt_util
