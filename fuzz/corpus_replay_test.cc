// Every seed of every fuzz target, through the same properties, in the
// Windows build: here wchar_t is UTF-16 and surrogates are real.
#include <windows.h>

#include <gtest/gtest.h>

#include "fuzz/properties.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::fuzz {
using cobalt_util::String;
using cobalt_util::WString;
namespace {

TEST(FuzzCorpus, EverySeedKeepsItsProperties) {
  const WString root(testing::FromUtf8(FUZZ_CORPUS_DIR));
  size_t seeds = 0;
  for (const Target& target : kTargets) {
    const WString dir = root + L"\\" + testing::FromUtf8(target.name);
    for (const std::wstring& name : testing::ListDirectory(dir)) {
      const String bytes(testing::ReadFileBytes(dir + L"\\" + name));
      target.check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++seeds;
    }
  }
  EXPECT_GT(seeds, 0u) << "no corpus under " << FUZZ_CORPUS_DIR;
}

}  // namespace
}  // namespace wharf::fuzz
