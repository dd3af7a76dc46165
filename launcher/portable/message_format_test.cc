#include "launcher/portable/message_format.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

TEST(MessageFormat, CConventionConversions) {
  EXPECT_EQ(FormatMessageText("Cannot launch process: %ls\nReason: %s", L"\"c:\\p\" a",
                              "(error: 2): gone\r\n"),
            L"Cannot launch process: \"c:\\p\" a\nReason: (error: 2): gone\r\n");
  EXPECT_EQ(FormatMessageText("%s|%ls|%hs|%d|%u|100%%", "h\xC3\xA9", L"w\u00e9", "n", -5, 7u),
            L"h\u00e9|w\u00e9|n|-5|7|100%");
  EXPECT_EQ(FormatMessageText("no conversions"), L"no conversions");
  EXPECT_EQ(FormatMessageText("%s", "bad \xFF byte"), L"bad \uFFFD byte");
  // Conversions the launcher does not use stay as text and take no argument.
  EXPECT_EQ(FormatMessageText("%h %q %ls", L"x"), L"%h %q x");
}

}  // namespace
}  // namespace wharf::launcher
