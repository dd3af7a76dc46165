// The launchers' own memcpy, memmove, memset and memcmp, linked into this
// test program in place of the C library's: every call made here, the
// test framework's included, reaches them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(MemoryFunctions, MoveEveryOverlapAndLength) {
  for (size_t n = 0; n < 40; ++n) {
    for (size_t from = 0; from < 20; ++from) {
      for (size_t to = 0; to < 20; ++to) {
        std::vector<unsigned char> bytes(80), model(80);
        for (size_t i = 0; i < 80; ++i) bytes[i] = model[i] = static_cast<unsigned char>(i * 7 + 1);
        const std::vector<unsigned char> moved(model.begin() + from, model.begin() + from + n);
        for (size_t i = 0; i < n; ++i) model[to + i] = moved[i];
        EXPECT_EQ(std::memmove(bytes.data() + to, bytes.data() + from, n), bytes.data() + to);
        ASSERT_EQ(bytes, model) << n << " bytes from " << from << " to " << to;
      }
    }
  }
}

TEST(MemoryFunctions, CopySetAndCompare) {
  for (size_t n = 0; n < 40; ++n) {
    unsigned char set[50] = {};
    EXPECT_EQ(std::memset(set + 3, 0xAB, n), set + 3);
    for (size_t i = 0; i < 50; ++i) ASSERT_EQ(set[i], i >= 3 && i < 3 + n ? 0xAB : 0) << n;
    unsigned char copy[50] = {};
    EXPECT_EQ(std::memcpy(copy + 1, set + 3, n), copy + 1);
    EXPECT_EQ(std::memcmp(copy + 1, set + 3, n), 0);
  }
  EXPECT_LT(std::memcmp("abcdef", "abcdeg", 6), 0);
  EXPECT_GT(std::memcmp("abcdeg", "abcdef", 6), 0);
  EXPECT_EQ(std::memcmp("abcdef", "abcdeg", 5), 0);
  const unsigned char high = 0x80, low = 0x01;  // bytes compare as unsigned
  EXPECT_GT(std::memcmp(&high, &low, 1), 0);
  std::string text(1000, 'x');
  text.insert(3, "hello");
  text.erase(0, 500);
  EXPECT_EQ(text, std::string(500, 'x') + std::string(5, 'x'));
  text.insert(1, "ab");
  EXPECT_EQ(text.substr(0, 4), "xabx");
}

}  // namespace
