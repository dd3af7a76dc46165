#include "launcher/random_values.h"

#include <set>

#include <gtest/gtest.h>

#include "launcher/random_values_testing.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

TEST(RandomValues, RandomNames) {
  const WString alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const struct {
    WString (*make)(int);
    int count;
  } kCases[] = {{RandomAlnumString, 20}, {UniqueAlnumString, 1000}};
  for (const auto& c : kCases) {
    std::set<WString> seen;
    for (int i = 0; i < c.count; ++i) {
      const WString s = c.make(10);
      ASSERT_EQ(s.size(), 10u);
      EXPECT_EQ(s.find_first_not_of(alphabet), WString::npos) << testing::ToUtf8(s);
      seen.insert(s);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.count));
  }
  EXPECT_EQ(RandomAlnumString(0), L"");
}

int FailingRandom(unsigned int*) { return 22; }

int g_secure_draws = 0;
int CountingRandom(unsigned int* value) {
  *value = static_cast<unsigned int>(++g_secure_draws);
  return 0;
}

TEST(RandomValues, HashKeysDifferWithOrWithoutTheSecureSource) {
  // Small input takes no secure draw (it would load three more DLLs); large
  // input does, and a failing source falls back to the clock.
  std::set<uint64_t> keys;
  for (uint64_t size : {uint64_t{0}, kSecureHashKeyFrom - 1}) {
    // Asking twice per size catches a key that depends on the size alone.
    keys.insert(RandomHashKeyWith(size, CountingRandom));
    keys.insert(RandomHashKeyWith(size, CountingRandom));
  }
  EXPECT_EQ(g_secure_draws, 0);
  // The first draw, 1, becomes the high half and the second, 2, the low half.
  EXPECT_EQ(RandomHashKeyWith(kSecureHashKeyFrom, CountingRandom), (uint64_t{1} << 32) | 2);
  keys.insert(RandomHashKeyWith(kSecureHashKeyFrom, FailingRandom));
  keys.insert(RandomHashKeyWith(kSecureHashKeyFrom, FailingRandom));
  keys.insert(RandomHashKey(kSecureHashKeyFrom));
  keys.insert(RandomHashKey(kSecureHashKeyFrom));
  // Four small-input keys, two after failed draws and two from the system source make 8; a repeat
  // would leave fewer.
  EXPECT_EQ(keys.size(), 8u);
}

TEST(RandomValuesDeathTest, AFailingSecureSourceIsFatal) {
  EXPECT_EXIT(RandomAlnumStringWith(10, FailingRandom), ::testing::ExitedWithCode(1),
              "^LAUNCHER ERROR: The secure random source failed \\(rand_s error 22\\)");
}

}  // namespace
}  // namespace wharf::launcher
