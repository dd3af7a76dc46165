#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  const WString text = L"a\u00e9\u4e2d\U0001F600z";
  const String utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
  EXPECT_EQ(WideToUtf8(text), utf8);
  EXPECT_EQ(Utf8ToWide(utf8), text);
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(Utf8, EachEndOfEachSequenceLength) {
  // The first and last code point of each UTF-8 length, next to the
  // surrogates, and each end of both surrogate halves (U+10000 is D800 DC00,
  // U+103FF D800 DFFF, U+10FC00 DBFF DC00, U+10FFFF DBFF DFFF in UTF-16).
  const struct {
    WString wide;
    String utf8;
  } cases[] = {
      {WString(1, L'\0'), String(1, '\0')},
      {L"\x7F", "\x7F"},
      {L"\x80", "\xC2\x80"},
      {L"\x7FF", "\xDF\xBF"},
      {L"\x800", "\xE0\xA0\x80"},
      {L"\xD7FF", "\xED\x9F\xBF"},
      {L"\xE000", "\xEE\x80\x80"},
      {L"\xFFFF", "\xEF\xBF\xBF"},
      {L"\U00010000", "\xF0\x90\x80\x80"},
      {L"\U000103FF", "\xF0\x90\x8F\xBF"},
      {L"\U0010FC00", "\xF4\x8F\xB0\x80"},
      {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    String exact;
    EXPECT_TRUE(WideToUtf8Exact(c.wide, &exact));
    EXPECT_EQ(exact, c.utf8);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_TRUE(IsValidUtf8(c.utf8));
  }
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  // One U+FFFD for each lead byte and its valid continuation, then one for
  // each byte left over; the sequences just past each end among them.
  const struct {
    String in;
    WString out;
  } cases[] = {
      {"\xFF", L"\uFFFD"},
      {"a\xC3", L"a\uFFFD"},
      {"\xC0\xAF", L"\uFFFD\uFFFD"},          // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE4\xB8x", L"\uFFFDx"},              // cut short
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC1\xBF", L"\uFFFD\uFFFD"},                    // U+007F, overlong
      {"\xE0\x9F\xBF", L"\uFFFD\uFFFD\uFFFD"},            // U+07FF, overlong
      {"\xED\xBF\xBF", L"\uFFFD\uFFFD\uFFFD"},            // U+DFFF
      {"\xF0\x8F\xBF\xBF", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // U+FFFF, overlong
      {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // no such lead byte
      {"\xDF", L"\uFFFD"},
      {"\x80", L"\uFFFD"},
      {"\xF0\x9F\x98", L"\uFFFD"},
      {"\xF0\x9F\x98x", L"\uFFFDx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
    EXPECT_FALSE(IsValidUtf8(c.in)) << c.in;
  }
}

TEST(Utf8, OnlyAHighThenALowSurrogateMakeAPair) {
  if (sizeof(wchar_t) != 2) GTEST_SKIP() << "wide text is UTF-32 here";
  const String replacement = "\xEF\xBF\xBD";
  const struct {
    WString wide;
    String utf8;
  } cases[] = {
      {L"\xD800\xD800\xDC00", replacement + "\xF0\x90\x80\x80"},
      {L"\xDC00\xD800", replacement + replacement},
      {L"\xFFFD\xDC00", replacement + replacement},
      {L"a\xDC00", "a" + replacement},
      {L"\xDBFF", replacement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    String exact = "untouched";
    EXPECT_FALSE(WideToUtf8Exact(c.wide, &exact));
    EXPECT_EQ(exact, "untouched");
  }
}

TEST(Utf8, LoneSurrogatesAreReplaced) {
  EXPECT_EQ(WideToUtf8(WString(1, static_cast<wchar_t>(0xD800)) + L"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(WideToUtf8(WString(1, static_cast<wchar_t>(0xDC00))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(WString(1, static_cast<wchar_t>(0xDFFF))), "\xEF\xBF\xBD");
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
  EXPECT_EQ(ToTextModeLineEnds(String("a\nb\r\n")), "a\r\nb\r\r\n");
  EXPECT_EQ(ToTextModeLineEnds(WString(L"\n")), L"\r\n");
}

}  // namespace
}  // namespace cobalt_util
