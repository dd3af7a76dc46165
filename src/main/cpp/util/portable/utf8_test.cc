#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"

#include <gtest/gtest.h>

namespace cobalt_util {
namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  const std::wstring text = L"a\u00e9\u4e2d\U0001F600z";
  const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
  EXPECT_EQ(WideToUtf8(text), utf8);
  EXPECT_EQ(Utf8ToWide(utf8), text);
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  const struct {
    std::string in;
    std::wstring out;
  } cases[] = {
      {"\xFF", L"\uFFFD"},
      {"a\xC3", L"a\uFFFD"},
      {"\xC0\xAF", L"\uFFFD\uFFFD"},          // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE4\xB8x", L"\uFFFDx"},              // cut short
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out);
}

TEST(Utf8, LoneSurrogatesAreReplaced) {
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Utf8, ValidUtf8) {
  for (const char* s : {"", "abc", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}) {
    EXPECT_TRUE(IsValidUtf8(s)) << s;
  }
  for (const char* s : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"}) {
    EXPECT_FALSE(IsValidUtf8(s));
  }
}

TEST(Utf8, TextModeLineEnds) {
  EXPECT_EQ(ToTextModeLineEnds(std::string("a\nb\r\n")), "a\r\nb\r\r\n");
  EXPECT_EQ(ToTextModeLineEnds(std::wstring(L"\n")), L"\r\n");
}

}  // namespace
}  // namespace cobalt_util
