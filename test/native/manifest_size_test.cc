// A MANIFEST past 4 GiB: the map keeps each line's start in 32 bits and the
// first line of each further 4 GiB apart, so the lines on either side of
// every boundary must still lead to their own real paths.
#include <sys/mman.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "launcher/portable/runfile_map.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

TEST(RunfileMapSize, LinesPastFourGibibytesLeadToTheirOwnPaths) {
  // Lines of 64 KiB: "ws/pNNNNNN c:\\rNNNNNN\\xxx...\n", enough of them to
  // reach past 4 GiB by a few lines.
  constexpr size_t kLine = 64 * 1024;
  constexpr size_t kLines = (size_t{4} << 30) / kLine + 3;
  const size_t size = kLines * kLine;
  void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  char* bytes = static_cast<char*>(region);
  const auto key = [](size_t i) { return "ws/p" + cobalt_util::DecimalUnsigned(i); };
  const auto value = [](size_t i) { return "c:\\r" + cobalt_util::DecimalUnsigned(i) + "\\"; };
  for (size_t i = 0; i < kLines; ++i) {
    char* line = bytes + i * kLine;
    const String head = key(i) + " " + value(i);
    std::memcpy(line, head.data(), head.size());
    std::memset(line + head.size(), 'x', kLine - head.size() - 1);
    line[kLine - 1] = '\n';
  }
  RunfileMap map;
  String bad_line;
  ASSERT_TRUE(map.Load(std::string_view(bytes, size), 0x1234, &bad_line)) << bad_line.substr(0, 40);
  const size_t boundary = (size_t{4} << 30) / kLine;  // the first line at 4 GiB
  for (size_t i : {size_t{0}, boundary - 2, boundary - 1, boundary, boundary + 1, kLines - 1}) {
    std::string_view real;
    ASSERT_TRUE(map.Find(key(i), &real)) << i;
    EXPECT_EQ(real.substr(0, value(i).size()), value(i)) << i;
    EXPECT_EQ(real.size(), kLine - 1 - key(i).size() - 1) << i;
  }
  munmap(region, size);
}

}  // namespace
}  // namespace wharf::launcher
