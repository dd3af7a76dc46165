// What a release of the launcher promises, checked on the built files: only
// system DLLs, at most the sizes below, no time stamp, and a last 8 bytes of zero so
// that a copy without launch data reads as "no data". A compiler update that
// pulls more of its runtime in fails here.
#include <gtest/gtest.h>

#include <algorithm>

#include "test/harness.h"
#include "test/pe_image.h"

namespace wharf::testing {
namespace {

// Each launcher is copied once per target: its size is paid thousands of
// times. Every launcher, console or windowed, of either machine stays within
// 68 KiB (today 66.5 and 63 KiB, the windowed ones 67.5 and 64.5), so that what
// makes one larger is a decision. The application manifest took the x86-64
// launchers past 64 KiB: its resource fills a second 512-byte block.
constexpr size_t kMaxLauncher = 68 * 1024;

// The promises every shipped executable keeps; `max_size` 0: no size limit.
void ExpectShippable(const std::wstring& path, uint32_t machine, size_t max_size, bool versioned,
                     uint32_t subsystem = 3) {
  SCOPED_TRACE(ToUtf8(path));
  const std::string bytes = ReadFileBytes(path);
  if (max_size != 0) EXPECT_LE(bytes.size(), max_size);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0'));
  PeImage image;
  std::string problem;
  ASSERT_TRUE(ReadPeImage(bytes, &image, &problem)) << problem;
  EXPECT_EQ(image.machine, machine);
  EXPECT_EQ(image.subsystem, subsystem);  // 3: console, 2: windowed
  EXPECT_EQ(image.time_stamp, 0u);
  if (versioned) {
    EXPECT_GT(image.resource_size, 0u);
    // The copyright holder and the licence in the version resource (UTF-16),
    // for whoever finds the file.
    for (const char* text : {"Copyright 2026-2027 The Wharf launcher authors", "Apache-2.0 WITH LLVM-exception"}) {
      std::string utf16;
      for (const char* c = text; *c != '\0'; ++c) utf16 += std::string{*c, '\0'};
      EXPECT_NE(bytes.find(utf16), std::string::npos) << text;
    }
    // The application manifest Windows reads before the program starts: no
    // elevation, the Windows 10 and 11 context rather than a compatibility
    // one, and long paths where the machine allows them.
    for (const char* part : {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                             "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                             "</longPathAware>"}) {
      EXPECT_NE(image.manifest.find(part), std::string::npos) << part << " in\n" << image.manifest;
    }
  }
  std::vector<std::string> imports = image.imports;  // in the order the linker chose
  std::sort(imports.begin(), imports.end());
  EXPECT_EQ(imports, (std::vector<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
}

// The gates hold the build's own files; a test kit checks a machine.
#define SKIP_IN_A_KIT()                                                                     \
  if (!ReadVariable(L"WHARF_TEST_KIT").empty()) {                                           \
    GTEST_SKIP() << "the release gates check the build tree's launchers, not this machine"; \
  }

TEST(ReleaseGates, TheLauncher) {
  SKIP_IN_A_KIT();
  ExpectShippable(LauncherExe(), 0x8664, kMaxLauncher, true);
}

TEST(ReleaseGates, TheWindowedLauncher) {
  SKIP_IN_A_KIT();
  const std::wstring dir = TestBinDir();
  ExpectShippable(dir.substr(0, dir.find_last_of(L"\\/")) + L"\\launcherw.exe", 0x8664, kMaxLauncher, true, 2);
}

TEST(ReleaseGates, TheArm64Build) {
  SKIP_IN_A_KIT();
  std::wstring dir = TestBinDir() + L"\\" + FromUtf8(WHARF_ARM64_DIR);  // the ARM64 build, from here
  for (wchar_t& c : dir) c = c == L'/' ? L'\\' : c;
  ExpectShippable(dir + L"\\launcher.exe", 0xAA64, kMaxLauncher, true);
  ExpectShippable(dir + L"\\launcherw.exe", 0xAA64, kMaxLauncher, true, 2);
  ExpectShippable(dir + L"\\launchdata.exe", 0xAA64, 0, false);
}

}  // namespace
}  // namespace wharf::testing
