#include "launcher/windowed.h"

#include <gtest/gtest.h>

#include "launcher/messages.h"
#include "launcher/windowed_testing.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

WString g_title, g_text;
bool g_error = false;
int g_boxes = 0;
void FakeBox(const WString& title, const WString& text, bool error) {
  g_title = title;
  g_text = text;
  g_error = error;
  ++g_boxes;
}

// In a process of its own (a death test): the windowed mode stays on for the
// rest of the process, and the box it would show at exit is the system's.
TEST(WindowedDeathTest, WithoutStandardHandlesTheTextGoesToOneMessageBox) {
  EXPECT_EXIT(
      {
        SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
        SetStdHandle(STD_ERROR_HANDLE, nullptr);
        ShowUnwrittenTextInAMessageBox(L"launcher");
        ShowUnwrittenTextInAMessageBox(L"app.exe");
        ReportLauncherError("Cannot launch process: %ls", L"\"python.exe\" x");
        ReportLauncherError("second");
        ShowKeptTextWith(FakeBox);
        const bool first = g_boxes == 1 && g_title == L"app.exe" && g_error &&
                           g_text == L"LAUNCHER ERROR: Cannot launch process: \"python.exe\" x\nLAUNCHER ERROR: second";
        ShowKeptTextWith(FakeBox);  // nothing kept any more: no box
        PrintToStdout(L"python.exe\nx\n");
        ShowKeptTextWith(FakeBox);
        const bool printed = g_boxes == 2 && !g_error && g_text == L"python.exe\nx";
        ShowKeptTextWith(FakeBox);
        std::_Exit(first && printed && g_boxes == 2 && IsWindowed() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowedDeathTest, WithStandardErrorTheTextGoesThere) {
  EXPECT_EXIT(
      {
        ShowUnwrittenTextInAMessageBox(L"app.exe");
        ReportLauncherError("to the stream");
        ShowKeptTextWith(FakeBox);
        std::_Exit(g_boxes == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "^LAUNCHER ERROR: to the stream");
}

}  // namespace
}  // namespace wharf::launcher
