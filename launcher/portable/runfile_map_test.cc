#include "launcher/portable/runfile_map.h"

#include "launcher/portable/runfile_map_testing.h"

#include <gtest/gtest.h>

#include <unordered_map>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"
#include "src/main/cpp/util/portable/text.h"

namespace wharf::launcher {
namespace {

// The map refers to the bytes it read: they live as long as it does.
struct Loaded {
  explicit Loaded(String manifest, uint64_t hash_key) : bytes(std::move(manifest)) {
    ok = map.Load(bytes, hash_key, &bad_line);
  }
  Loaded(const Loaded&) = delete;  // a moved string could move its bytes
  String bytes;
  bool ok = false;
  String bad_line;
  RunfileMap map;
};

Loaded Load(const String& bytes, uint64_t hash_key = 0x0123456789abcdefull) { return Loaded(bytes, hash_key); }

String Find(const RunfileMap& map, std::string_view key) {
  std::string_view value;
  return map.Find(key, &value) ? String(value) : "<missing>";
}

TEST(RunfileMap, LinesAndLookups) {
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
  // The first lookups scan, later ones use the index: the same answers.
  for (int i = 0; i < RunfileMap::kLookupsBeforeIndex; ++i) Find(l.map, "ws/missing");
  EXPECT_EQ(Find(l.map, "ws/a"), "c:\\real\\a");
  EXPECT_EQ(Find(l.map, "ws/cr"), "c:\\x\r");
  EXPECT_EQ(Find(l.map, "ws/last"), "c:\\last");
  EXPECT_EQ(Find(l.map, ""), "empty-key");
  EXPECT_EQ(Find(l.map, "ws/missing"), "<missing>");
  EXPECT_EQ(l.map.size(), 9u);  // ten lines, one runfile path twice
}

TEST(RunfileMap, EmptyFileHasNoLinesAndCrAloneEndsNoLine) {
  const Loaded empty = Load("");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.map.empty());
  EXPECT_EQ(Find(empty.map, ""), "<missing>");
  EXPECT_EQ(Find(empty.map, "a"), "<missing>");
  const Loaded cr_only = Load("a b\rc d\r");
  ASSERT_TRUE(cr_only.ok);
  EXPECT_EQ(Find(cr_only.map, "a"), "b\rc d\r");
  EXPECT_EQ(cr_only.map.size(), 1u);
}

TEST(RunfileMap, FormatErrorsNameTheLine) {
  const struct {
    String bytes, bad_line;
  } cases[] = {
      {"\n", ""},
      {"a b\n\n", ""},
      {"a b\n\nc d\n", ""},
      {"a b\r\n\r\n", ""},
      {"a b\nnospace\n", "nospace"},
      {"a b\nnospace\r", "nospace\r"},  // a last line without a line end keeps its CR
      {String("a b\nk\0 v\n", 9), String("k\0 v", 4)},
      {String(1000000, 'x'), String(1000000, 'x')},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.bytes);
    EXPECT_FALSE(l.ok) << c.bytes.size();
    EXPECT_EQ(l.bad_line, c.bad_line);
  }
}

TEST(RunfileMap, RunfilePathsAreComparedAsBytes) {
  // Malformed UTF-8 is matched by the same bytes only: no two spellings
  // meet in a replacement character.
  const Loaded l = Load("k\xff v1\nk\xff v2\nk\xfe v3\nok\xC3\xA9 v4\n");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Find(l.map, "k\xff"), "v1");
  EXPECT_EQ(Find(l.map, "k\xfe"), "v3");
  EXPECT_EQ(Find(l.map, "k\xEF\xBF\xBD"), "<missing>");
  EXPECT_EQ(Find(l.map, "ok\xC3\xA9"), "v4");
  EXPECT_EQ(l.map.size(), 3u);
}

TEST(RunfileMap, ALineThatStartsWithASpaceIsEscaped) {
  const Loaded l = Load(
      R"( ws/a\sb c:\bx y)" "\n"
      R"( ws/l\nf\bq r\nv\bw\s)" "\r\n"
      R"( ws/odd\x\ y)" "\n"
      R"( ws/empty )" "\n"
      R"( ws/dup first)" "\n"
      R"(ws/dup second)" "\n"
      R"(ws/plain\s x\by)" "\n"
      " k\xff\\sz v\n"
      R"( no-second-space)" "\n");
  ASSERT_TRUE(l.ok) << l.bad_line;
  const struct {
    String key, value;
  } cases[] = {
      {"ws/a b", "c:\\x y"},
      {"ws/l\nf\\q", "r\nv\\w\\s"},  // "\\s" is a space only in the runfile path
      {"ws/odd\\x\\", "y"},            // other backslashes stand for themselves
      {"ws/empty", ""},
      {"ws/dup", "first"},
      {"ws/plain\\s", "x\\by"},        // without the leading space, nothing is escaped
      {"k\xff z", "v"},                 // unescaped, bytes as they are
      {"", "no-second-space"},           // as before: the empty runfile path
      {"ws/a\\sb", "<missing>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(l.map, c.key), c.value) << c.key;
  for (int i = 0; i < RunfileMap::kLookupsBeforeIndex; ++i) Find(l.map, "ws/missing");
  for (const auto& c : cases) EXPECT_EQ(Find(l.map, c.key), c.value) << c.key << " (indexed)";
  // The line as the file holds it, for messages.
  std::string_view value;
  size_t line = 99;
  ASSERT_TRUE(l.map.Find("ws/l\nf\\q", &value, &line));
  EXPECT_EQ(line, 1u);
  EXPECT_EQ(l.map.LineText(line), R"( ws/l\nf\bq r\nv\bw\s)");
  ASSERT_TRUE(l.map.Find("ws/plain\\s", &value, &line));
  EXPECT_EQ(line, 6u);
  EXPECT_EQ(l.map.LineText(line), R"(ws/plain\s x\by)");
}

// The launcher stops on a looked-up line that holds an escape the form does
// not define; every other line passes.
TEST(RunfileMap, EscapesTheFormDoesNotDefineAreFound) {
  const struct {
    const char* line;
    bool defined;
  } cases[] = {
      {R"( ws/a\sb c:\bx y)", true},
      {R"( ws/l\nf\bq r\nv\bw)", true},
      {R"( ws/a c:\new)", true},          // "\n" is a line feed: defined, if not meant
      {R"( ws/odd\x y)", false},          // "\x" in the runfile path
      {R"( ws/a c:\foo)", false},         // an unescaped backslash in the real path
      {R"( ws/a c:\bfoo\)", false},       // a trailing backslash
      {R"( ws/a\ b)", false},             // a backslash before the separator
      {R"( ws/a b\s)", false},            // "\s" is defined in the runfile path only
      {R"(ws/plain\x c:\foo\)", true},    // not escaped: backslashes are text
      {R"( no-second-space\x)", true},    // not an escaped line either
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapesAreDefined(c.line), c.defined) << c.line;
}

TEST(RunfileMap, AByteOrderMarkCountsOnlyAtTheStart) {
  const String bom = "\xEF\xBB\xBF";
  const Loaded l = Load(bom + "ws/first a\n" + bom + "ws/second b\nws/third " + bom + "c\n");
  ASSERT_TRUE(l.ok) << l.bad_line;
  EXPECT_EQ(Find(l.map, "ws/first"), "a");
  EXPECT_EQ(Find(l.map, bom + "ws/first"), "<missing>");
  EXPECT_EQ(Find(l.map, "ws/second"), "<missing>");
  EXPECT_EQ(Find(l.map, bom + "ws/second"), "b");
  EXPECT_EQ(Find(l.map, "ws/third"), bom + "c");
  EXPECT_TRUE(Load(bom).ok);
  EXPECT_TRUE(Load(bom).map.empty());
  const Loaded bad = Load(bom + "nospace\n");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.bad_line, "nospace");
}

// Runfile paths picked so that they all share one home slot under one key:
// what a MANIFEST written against a known hash would hold.
String CraftedManifest(uint64_t hash_key, size_t lines, size_t slots) {
  String manifest;
  for (uint64_t candidate = 0, found = 0; found < lines; ++candidate) {
    const String path = "ws/p" + cobalt_util::DecimalUnsigned(candidate);
    if ((RunfileMapTesting::Hash(path, hash_key) & (slots - 1)) != 0) continue;
    manifest += path + " c:\\r\n";
    ++found;
  }
  return manifest;
}

TEST(RunfileMap, PathsAimedAtOneSlotCostLinearTimeUnderAnotherKey) {
  // 600 lines give a table of 2048 slots.
  const size_t lines = 600, slots = 2048;
  const uint64_t aimed_at = 0x1111, drawn = 0x2222;
  const String manifest = CraftedManifest(aimed_at, lines, slots);
  const Loaded hit = Load(manifest, aimed_at);
  ASSERT_TRUE(hit.ok);
  ASSERT_EQ(hit.map.size(), lines);
  // Under the key they were aimed at they pile up: quadratic.
  EXPECT_EQ(RunfileMapTesting::Displacement(hit.map), lines * (lines - 1) / 2);
  // Under any other key they spread like ordinary paths.
  for (uint64_t key : {drawn, uint64_t{0}, ~uint64_t{0}}) {
    const Loaded spread = Load(manifest, key);
    ASSERT_TRUE(spread.ok);
    EXPECT_LT(RunfileMapTesting::Displacement(spread.map), lines) << key;
  }
  // Many more lines of one shape cost about as much per line.
  String ordinary;
  for (size_t i = 0; i < 20 * lines; ++i) ordinary += "ws/p" + cobalt_util::DecimalUnsigned(i) + " c:\\r\n";
  const Loaded big = Load(ordinary, drawn);
  EXPECT_LT(RunfileMapTesting::Displacement(big.map), 20 * lines);
}

TEST(RunfileMap, BothBlockClassifiersAgree) {
  // Every byte value at every place of a block, among bytes of each kind.
  for (const char fill : {'a', '\n', ' ', '\0', '\x80'}) {
    for (int at = 0; at < 16; ++at) {
      for (int value = 0; value < 256; ++value) {
        String block(16, fill);
        block[at] = static_cast<char>(value);
        const BlockMasks m = ClassifyBlock(block.data());
        EXPECT_EQ(m, ClassifyBlockWithoutSse2(block.data())) << at << " " << value;
        EXPECT_EQ((m.line_end >> at) & 1, value == '\n' ? 1u : 0u);
        EXPECT_EQ((m.space >> at) & 1, value == ' ' ? 1u : 0u);
        EXPECT_EQ((m.nul >> at) & 1, value == 0 ? 1u : 0u);
      }
    }
  }
}

TEST(RunfileMap, PathsWithTheSameHashAreToldApartByTheirBytes) {
  // Two runfile paths whose hashes agree in the 32 bits the map keeps: found
  // among a few hundred thousand by the birthday bound.
  const uint64_t hash_key = 0x3333;
  std::unordered_map<uint32_t, String> seen;
  String first, second;
  for (int i = 0; second.empty(); ++i) {
    const String path = "ws/c" + cobalt_util::DecimalUnsigned(i);
    const auto [at, added] = seen.emplace(static_cast<uint32_t>(RunfileMapTesting::Hash(path, hash_key)), path);
    if (!added) first = at->second, second = path;
  }
  const Loaded l = Load(first + " one\n" + second + " two\n" + second + " later\n", hash_key);
  ASSERT_TRUE(l.ok);
  // Scanned, then through the index: each path has its own line.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Find(l.map, first), "one") << round;
    EXPECT_EQ(Find(l.map, second), "two") << round;
    for (int i = 0; i < RunfileMap::kLookupsBeforeIndex; ++i) Find(l.map, "ws/missing");
  }
  EXPECT_TRUE(RunfileMapTesting::Indexed(l.map));
  EXPECT_EQ(l.map.size(), 2u);
}

TEST(RunfileMap, LookupsPastTheFirstFewUseTheIndex) {
  String manifest;
  for (int i = 0; i < 100; ++i) manifest += "ws/p" + cobalt_util::DecimalUnsigned(i) + " c:\\r" + cobalt_util::DecimalUnsigned(i) + "\n";
  const Loaded l = Load(manifest);
  ASSERT_TRUE(l.ok);
  // A Python or Bash target's few lookups scan the hashes; a Java target's
  // hundreds must not each scan every line.
  for (int i = 0; i < RunfileMap::kLookupsBeforeIndex; ++i) {
    EXPECT_EQ(Find(l.map, "ws/p" + cobalt_util::DecimalUnsigned(i)), "c:\\r" + cobalt_util::DecimalUnsigned(i));
    EXPECT_FALSE(RunfileMapTesting::Indexed(l.map)) << i;
  }
  for (int i = RunfileMap::kLookupsBeforeIndex; i < 100; ++i) {
    EXPECT_EQ(Find(l.map, "ws/p" + cobalt_util::DecimalUnsigned(i)), "c:\\r" + cobalt_util::DecimalUnsigned(i));
    EXPECT_TRUE(RunfileMapTesting::Indexed(l.map)) << i;
  }
  EXPECT_EQ(Find(l.map, "ws/missing"), "<missing>");
}

}  // namespace
}  // namespace wharf::launcher
