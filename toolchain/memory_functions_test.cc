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

// What the compiler cannot see through: a pointer or size it must take as
// it comes, so that every call below is made at run time (a constant
// buffer's memcmp is folded at compile time, even at -O0).
template <typename T>
T Opaque(T value) {
  asm volatile("" : "+r"(value));
  return value;
}

TEST(MemoryFunctions, CopySetAndCompare) {
  for (size_t n = 0; n < 40; ++n) {
    unsigned char set[50] = {};
    EXPECT_EQ(std::memset(Opaque(set + 3), Opaque(0xAB), Opaque(n)), set + 3);
    for (size_t i = 0; i < 50; ++i) ASSERT_EQ(set[i], i >= 3 && i < 3 + n ? 0xAB : 0) << n;
    unsigned char copy[50] = {};
    EXPECT_EQ(std::memcpy(Opaque(copy + 1), Opaque(set + 3), Opaque(n)), copy + 1);
    EXPECT_EQ(std::memcmp(Opaque(copy + 1), Opaque(set + 3), Opaque(n)), 0);
  }
  std::string text(1000, 'x');
  text.insert(3, "hello");
  text.erase(0, 500);
  EXPECT_EQ(text, std::string(500, 'x') + std::string(5, 'x'));
  text.insert(1, "ab");
  EXPECT_EQ(text.substr(0, 4), "xabx");
}

// Words copied and set at every alignment of both ends, against a copy byte
// by byte.
TEST(MemoryFunctions, EveryAlignmentOfBothEnds) {
  for (size_t to = 0; to < 8; ++to) {
    for (size_t from = 0; from < 8; ++from) {
      for (size_t n : {size_t{8}, size_t{9}, size_t{16}, size_t{23}}) {
        unsigned char source[40], target[40] = {}, model[40] = {};
        for (size_t i = 0; i < 40; ++i) source[i] = static_cast<unsigned char>(0x80 + i);
        for (size_t i = 0; i < n; ++i) model[to + i] = source[from + i];
        std::memcpy(Opaque(target + to), Opaque(source + from), Opaque(n));
        ASSERT_EQ(std::vector<unsigned char>(target, target + 40), std::vector<unsigned char>(model, model + 40))
            << n << " bytes from " << from << " to " << to;
        std::memset(Opaque(target + to), Opaque(0xC3), Opaque(n));
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(target[to + i], 0xC3);
      }
    }
  }
}

// Bytes compare as unsigned, wherever the first difference stands, and
// only the first difference counts.
TEST(MemoryFunctions, CompareTakesTheFirstDifferenceAsUnsigned) {
  for (size_t at = 0; at < 20; ++at) {
    unsigned char a[20], b[20];
    for (size_t i = 0; i < 20; ++i) a[i] = b[i] = static_cast<unsigned char>('a' + i);
    a[at] = 0x80, b[at] = 0x01;  // negative as a signed char
    if (at + 1 < 20) a[at + 1] = 0x00, b[at + 1] = 0xFF;
    EXPECT_GT(std::memcmp(Opaque(a), Opaque(b), Opaque(size_t{20})), 0) << at;
    EXPECT_LT(std::memcmp(Opaque(b), Opaque(a), Opaque(size_t{20})), 0) << at;
    EXPECT_EQ(std::memcmp(Opaque(a), Opaque(b), Opaque(at)), 0) << at;
  }
}

}  // namespace
