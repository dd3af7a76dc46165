// Every seed of every fuzz target through the same properties, natively:
// here on Linux's 32-bit wchar_t, and for ARM64 under qemu.
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/properties.h"

namespace wharf::fuzz {
namespace {

TEST(FuzzCorpus, EverySeedKeepsItsPropertiesNatively) {
  size_t seeds = 0;
  for (const Target& target : kTargets) {
    const std::string dir = std::string(FUZZ_CORPUS_DIR) + "/" + target.name;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::ifstream in(dir + "/" + name, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string data = bytes.str();
      target.check(reinterpret_cast<const uint8_t*>(data.data()), data.size());
      ++seeds;
    }
    closedir(d);
  }
  EXPECT_GT(seeds, 0u);
}

}  // namespace
}  // namespace wharf::fuzz
