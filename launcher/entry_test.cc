#include "launcher/entry.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

unsigned long NoName(wchar_t*, unsigned long) { return 0; }
unsigned long CutOff(wchar_t*, unsigned long size) { return size; }
unsigned long Fine(wchar_t* buffer, unsigned long) {
  wcscpy(buffer, L"c:\\x\\app.exe");
  return 12;
}

TEST(ExecutableFileName, UsesTheCharactersTheSystemReported) {
  SetModuleFileNameForTesting(Fine);
  EXPECT_EQ(ExecutableFileName(), L"c:\\x\\app.exe");
  SetModuleFileNameForTesting(nullptr);
}

TEST(ExecutableFileNameDeathTest, NoNameOrACutOffNameIsFatal) {
  for (ModuleFileNameFn fn : {NoName, CutOff}) {
    EXPECT_EXIT(
        {
          SetModuleFileNameForTesting(fn);
          ExecutableFileName();
        },
        ::testing::ExitedWithCode(1), "^LAUNCHER ERROR: Failed to obtain executable filename");
  }
}

}  // namespace
}  // namespace wharf::launcher
