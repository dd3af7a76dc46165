/*
 * Checks that values written to the process environment read back unchanged, and that a failed
 * read leaves the caller's string alone.
 */
#include "launcher/environment.h"

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

TEST(Environment, EnvironmentVariables) {
  WString value = L"untouched";
  ASSERT_TRUE(WriteEnvironmentVariable(L"LAUNCHER_UTIL_TEST", L""));
  // A variable set to the empty string reads as false, just like one that was never set.
  EXPECT_FALSE(ReadEnvironmentVariable(L"LAUNCHER_UTIL_TEST", &value));
  EXPECT_FALSE(ReadEnvironmentVariable(L"LAUNCHER_UTIL_TEST_UNSET", &value));
  EXPECT_EQ(value, L"untouched");
  ASSERT_TRUE(WriteEnvironmentVariable(L"LAUNCHER_UTIL_TEST", L"v\u00e9 x"));
  EXPECT_TRUE(ReadEnvironmentVariable(L"LAUNCHER_UTIL_TEST", &value));
  EXPECT_EQ(value, L"v\u00e9 x");
  // The longest value Wine keeps.
  const WString longest(32766, L'L');
  // Far longer than the 512 characters a read starts with, so this passes only if the buffer grows
  // and the call is repeated.
  ASSERT_TRUE(WriteEnvironmentVariable(L"LAUNCHER_UTIL_TEST", longest));
  EXPECT_TRUE(ReadEnvironmentVariable(L"LAUNCHER_UTIL_TEST", &value));
  EXPECT_EQ(value, longest);
}

}  // namespace
}  // namespace wharf::launcher
