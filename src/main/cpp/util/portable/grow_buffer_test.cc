#include "src/main/cpp/util/portable/grow_buffer.h"

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

TEST(FillWithRetry, GrowsUntilTheTextFits) {
  // Like GetEnvironmentVariableW for a 40,000-character value: a buffer too
  // small gets the size needed (and undefined contents).
  constexpr uint32_t kLength = 40000;
  int calls = 0;
  WString value;
  ASSERT_TRUE(FillWithRetry(
      512,
      [&calls](wchar_t* buffer, uint32_t size) -> uint32_t {
        ++calls;
        if (size <= kLength) {
          for (uint32_t i = 0; i < size; ++i) buffer[i] = L'?';
          return kLength + 1;
        }
        for (uint32_t i = 0; i < kLength; ++i) buffer[i] = static_cast<wchar_t>(L'a' + i % 26);
        buffer[kLength] = L'\0';
        return kLength;
      },
      &value));
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(value.size(), kLength);
  EXPECT_EQ(value.find(L'?'), WString::npos);
  EXPECT_EQ(value.substr(0, 3), L"abc");
}

TEST(FillWithRetry, FailuresAndTextsThatNeverFit) {
  WString value = L"untouched";
  EXPECT_FALSE(FillWithRetry(16, [](wchar_t*, uint32_t) -> uint32_t { return 0; }, &value));
  // A length equal to the capacity is no success: the text may be cut.
  EXPECT_FALSE(FillWithRetry(16, [](wchar_t*, uint32_t size) -> uint32_t { return size + 1; }, &value));
  EXPECT_EQ(value, L"untouched");
  ASSERT_TRUE(FillWithRetry(
      4,
      [](wchar_t* buffer, uint32_t size) -> uint32_t {
        if (size < 4) return 4;
        buffer[0] = L'x';
        buffer[1] = L'y';
        buffer[2] = L'z';
        return 3;
      },
      &value));
  EXPECT_EQ(value, L"xyz");
}

}  // namespace
}  // namespace cobalt_util
