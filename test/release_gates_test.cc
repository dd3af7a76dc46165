// What a release of the launcher promises, checked on the built files: only
// system DLLs, at most 128 KiB, no time stamp, and a last 8 bytes of zero so
// that a copy without launch data reads as "no data". A compiler update that
// pulls more of its runtime in fails here.
#include <gtest/gtest.h>

#include "test/harness.h"
#include "test/pe_image.h"

namespace wharf::testing {
namespace {

TEST(ReleaseGates, TheLauncher) {
  const std::string bytes = ReadFileBytes(LauncherExe());
  EXPECT_LE(bytes.size(), 131072u);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0'));
  PeImage image;
  std::string problem;
  ASSERT_TRUE(ReadPeImage(bytes, &image, &problem)) << problem;
  EXPECT_EQ(image.machine, 0x8664u);
  EXPECT_EQ(image.subsystem, 3u);  // console
  EXPECT_EQ(image.time_stamp, 0u);
  EXPECT_EQ(image.imports, (std::vector<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
}

}  // namespace
}  // namespace wharf::testing
