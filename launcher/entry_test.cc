/*
 * Drives ExecutableFileNameWith through stubs that follow the system call's contract, since the
 * real call would hardly fail on demand.
 */
#include "launcher/entry.h"
#include "launcher/entry_testing.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

unsigned long NoName(wchar_t*, unsigned long) { return 0; }
// Returning the full buffer size is how the system reports a name that did not fit.
unsigned long CutOff(wchar_t*, unsigned long size) { return size; }
unsigned long Fine(wchar_t* buffer, unsigned long) {
  wcscpy(buffer, L"c:\\x\\app.exe");
  // The length of the name without its NUL.
  return 12;
}

TEST(ExecutableFileName, UsesTheCharactersTheSystemReported) {
  EXPECT_EQ(ExecutableFileNameWith(Fine), L"c:\\x\\app.exe");
}

TEST(ExecutableFileNameDeathTest, NoNameOrACutOffNameIsFatal) {
  for (ModuleFileNameFn fn : {NoName, CutOff}) {
    EXPECT_EXIT(
        ExecutableFileNameWith(fn),
        ::testing::ExitedWithCode(1), "^LAUNCHER ERROR: Failed to obtain executable filename");
  }
}

}  // namespace
}  // namespace wharf::launcher
