/*
 * Loads small MANIFEST texts through the helpers below and checks what lookups return, how many
 * distinct paths are counted and which line a format error names. The helpers turn out-parameters
 * into values, so expectations compare plain strings.
 */
#include "launcher/runfile_map.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

// The angle brackets make a converted key visible, so a test can tell whether the map compares the
// converted form or the raw bytes.
std::string Canonical(const std::string& bytes) { return "<" + bytes + ">"; }

struct Loaded {
  bool ok;
  std::string bad_line;
  RunfileMap map;
};

Loaded Load(const std::string& bytes) {
  Loaded l;
  l.ok = l.map.Load(bytes, Canonical, &l.bad_line);
  return l;
}

std::string Find(const RunfileMap& map, std::string_view key) {
  std::string_view value;
  return map.Find(key, &value) ? std::string(value) : "<missing>";
}

TEST(RunfileMap, LinesAndLookups) {
  // The first space splits a line, so later spaces belong to the real path; of the two lines for
  // ws/a the earlier one wins.
  const Loaded l = Load(
      "ws/a c:\\real\\a\n"
      "ws/sp c:\\with space\\x y\r\n"
      "ws/a c:\\second\n"
      " empty-key\n"
      "ws/empty \n"
      "ws/cr c:\\x\r\r\n"
      "ws/lone\rcr y\n"
      "WS/a upper\n"
      "ws\\a backslash\n"
      "ws/last c:\\last");
  ASSERT_TRUE(l.ok) << l.bad_line;
  EXPECT_EQ(Find(l.map, "ws/a"), "c:\\real\\a");
  EXPECT_EQ(Find(l.map, "ws/sp"), "c:\\with space\\x y");
  EXPECT_EQ(Find(l.map, ""), "empty-key");
  EXPECT_EQ(Find(l.map, "ws/empty"), "");
  EXPECT_EQ(Find(l.map, "ws/cr"), "c:\\x\r");
  EXPECT_EQ(Find(l.map, "ws/lone\rcr"), "y");
  EXPECT_EQ(Find(l.map, "WS/a"), "upper");
  EXPECT_EQ(Find(l.map, "ws\\a"), "backslash");
  EXPECT_EQ(Find(l.map, "ws/last"), "c:\\last");
  EXPECT_EQ(Find(l.map, "ws/missing"), "<missing>");
  EXPECT_EQ(l.map.size(), 9u);  // ten lines, one runfile path twice
}

TEST(RunfileMap, EmptyFileHasNoLinesAndCrAloneEndsNoLine) {
  const Loaded empty = Load("");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.map.empty());
  const Loaded cr_only = Load("a b\rc d\r");
  ASSERT_TRUE(cr_only.ok);
  EXPECT_EQ(Find(cr_only.map, "a"), "b\rc d\r");
  EXPECT_EQ(cr_only.map.size(), 1u);
}

TEST(RunfileMap, FormatErrorsNameTheLine) {
  const struct {
    // Explicit lengths carry the NUL byte past the C string constructor, which would stop at it.
    std::string bytes, bad_line;
  } cases[] = {
      {"\n", ""},
      {"a b\n\n", ""},
      {"a b\n\nc d\n", ""},
      {"a b\r\n\r\n", ""},
      {"a b\nnospace\n", "nospace"},
      {std::string("a b\nk\0 v\n", 9), std::string("k\0 v", 4)},
      {std::string(1000000, 'x'), std::string(1000000, 'x')},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.bytes);
    EXPECT_FALSE(l.ok) << c.bytes.size();
    EXPECT_EQ(l.bad_line, c.bad_line);
  }
}

TEST(RunfileMap, MalformedUtf8KeysAreComparedInTheirConvertedForm) {
  const Loaded l = Load("k\xff v1\nk\xff v2\nok\xC3\xA9 v3\n");
  ASSERT_TRUE(l.ok);
  // Both k\xff lines convert to the same key, so the first value wins and three lines count as two
  // paths.
  EXPECT_EQ(Find(l.map, "<k\xff>"), "v1");
  EXPECT_EQ(Find(l.map, "ok\xC3\xA9"), "v3");
  EXPECT_EQ(l.map.size(), 2u);
}

}  // namespace
}  // namespace wharf::launcher
