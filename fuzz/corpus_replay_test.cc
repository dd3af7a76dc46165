// Every seed of every fuzz target, through the same properties, in the
// Windows build: here wchar_t is UTF-16 and surrogates are real.
#include <windows.h>

#include <gtest/gtest.h>

#include "fuzz/properties.h"
#include "test/harness.h"

namespace wharf::fuzz {
namespace {

TEST(FuzzCorpus, EverySeedKeepsItsProperties) {
  const std::wstring root = testing::FromUtf8(FUZZ_CORPUS_DIR);
  size_t seeds = 0;
  for (const Target& target : kTargets) {
    const std::wstring dir = root + L"\\" + testing::FromUtf8(target.name);
    for (const std::wstring& name : testing::ListDirectory(dir)) {
      const std::string bytes = testing::ReadFileBytes(dir + L"\\" + name);
      target.check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++seeds;
    }
  }
  EXPECT_GT(seeds, 0u) << "no corpus under " << FUZZ_CORPUS_DIR;
}

}  // namespace
}  // namespace wharf::fuzz
