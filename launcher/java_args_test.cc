/*
 * Checks the wrapper-flag and manifest helpers with fixed inputs and expected results, without
 * touching files or the environment. Where a call can fail, the output variable is set beforehand,
 * so the tests also show that a failure leaves it alone. The cases gather at the edges: lone
 * quotes, trailing separators, the ends of the 32-bit range, surrogates, and a text that fills a
 * manifest line exactly.
 */
#include "launcher/java_args.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

TEST(JavaArgs, MatchFlagPrefix) {
  const struct {
    std::wstring arg, prefix;
    bool match;
    std::wstring value;
  } cases[] = {
      {L"--debug=9000", L"--debug=", true, L"9000"},
      {L"--debug=", L"--debug=", true, L""},
      {L"--debug=\"\"", L"--debug=", true, L""},
      {L"--main_advice=\"", L"--main_advice=", true, L"\""},
      {L"--jvm_flag=\"a b\"", L"--jvm_flag=", true, L"a b"},
      {L"--jvm_flag=\"a\"b\"", L"--jvm_flag=", true, L"a\"b"},
      {L"--jvm_flag=x\"", L"--jvm_flag=", true, L"x\""},
      {L"--DEBUG=1", L"--debug=", false, L"untouched"},
      {L"--debug", L"--debug=", false, L"untouched"},
  };
  for (const auto& c : cases) {
    // The two rows that do not match expect this text back, which shows that a mismatch writes
    // nothing.
    std::wstring value = L"untouched";
    EXPECT_EQ(MatchFlagPrefix(c.arg, c.prefix, &value), c.match);
    EXPECT_EQ(value, c.value);
  }
}

TEST(JavaArgs, SplitPieces) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(SplitPieces(L"-Xmx1g -Xss4m", L' '), (V{L"-Xmx1g", L"-Xss4m"}));
  EXPECT_EQ(SplitPieces(L"-Xmx1g  -Xss4m", L' '), (V{L"-Xmx1g", L"", L"-Xss4m"}));
  EXPECT_EQ(SplitPieces(L" a", L' '), (V{L"", L"a"}));
  EXPECT_EQ(SplitPieces(L"a ", L' '), (V{L"a"}));
  EXPECT_EQ(SplitPieces(L"", L' '), V{});
  // The empty piece between the two semicolons is kept and the one after the last is not. A caller
  // that cannot use empty pieces has to drop them itself.
  EXPECT_EQ(SplitPieces(L"a;;b;", L';'), (V{L"a", L"", L"b"}));
  EXPECT_EQ(SplitPieces(L"x y\tz", L'\t'), (V{L"x y", L"z"}));
}

TEST(JavaArgs, ClassPathLimit) {
  const struct {
    std::wstring text;
    ParseLimitResult result;
    int32_t limit;
  } cases[] = {
      {L"12abc", ParseLimitResult::kOk, 12},        {L" 40", ParseLimitResult::kOk, 40},
      {L"-1", ParseLimitResult::kOk, -1},           {L"+7", ParseLimitResult::kOk, 7},
      {L"2147483647", ParseLimitResult::kOk, INT32_MAX},
      {L"-2147483648", ParseLimitResult::kOk, INT32_MIN},
      {L"2147483648", ParseLimitResult::kOutOfRange, 0},
      {L"-2147483649", ParseLimitResult::kOutOfRange, 0},
      {L"99999999999999999999", ParseLimitResult::kOutOfRange, 0},
      {L"", ParseLimitResult::kNoDigits, 0},        {L"abc", ParseLimitResult::kNoDigits, 0},
      {L"-", ParseLimitResult::kNoDigits, 0},       {L" + 1", ParseLimitResult::kNoDigits, 0},
  };
  for (const auto& c : cases) {
    // Starts at 0 for each row, so the failing rows expect 0: no partly read number may be stored.
    int32_t limit = 0;
    EXPECT_EQ(ParseClassPathLimit(c.text, &limit), c.result);
    EXPECT_EQ(limit, c.limit);
  }
}

TEST(JavaArgs, EncodeClassPathEntry) {
  const struct {
    std::wstring in;
    std::string out;
  } cases[] = {
      {L"lib\\my jar.jar", "lib/my%20jar.jar"},
      {L"a/b", "a%2Fb"},
      {L"\u00e9", "%C3%A9"},
      {L"\U0001F600", "%F0%9F%98%80"},
      {L"Az09-._~:%", "Az09-._~%3A%25"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(EncodeClassPathEntry(c.in, &out));
    EXPECT_EQ(out, c.out);
  }
  // Shared by both failing calls. In the first, the valid letter before the surrogate must not
  // reach the output either.
  std::string out = "untouched";
  EXPECT_FALSE(EncodeClassPathEntry(L"a" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L"b", &out));
  EXPECT_FALSE(EncodeClassPathEntry(std::wstring(1, static_cast<wchar_t>(0xDC00)), &out));
  EXPECT_EQ(out, "untouched");
}

TEST(JavaArgs, ManifestLines) {
  EXPECT_EQ(ManifestFileBytes("Class-Path: lib/a.jar"),
            "Manifest-Version: 1.0\r\nClass-Path: lib/a.jar\r\n");
  // 150 characters are cut at 71 and 142, which leaves a last piece of 8.
  const std::string text = "Class-Path:" + std::string(139, 'x');  // 150 characters
  EXPECT_EQ(ManifestFileBytes(text), "Manifest-Version: 1.0\r\n" + text.substr(0, 71) + "\r\n " +
                                         text.substr(71, 71) + "\r\n " + text.substr(142) + "\r\n");
  // The boundary case: the loop stops when it reaches 71, so no line holding just a space may
  // follow.
  const std::string exact = "Class-Path:" + std::string(60, 'y');  // 71 characters
  EXPECT_EQ(ManifestFileBytes(exact), "Manifest-Version: 1.0\r\n" + exact + "\r\n");
}

}  // namespace
}  // namespace wharf::launcher
