#include "launcher/portable/message_format.h"

#include <gtest/gtest.h>

namespace wharf::launcher {
namespace {

TEST(MessageFormat, MicrosoftConventionConversions) {
  EXPECT_EQ(FormatMessageText("Cannot launch process: %s\nReason: %hs", L"\"c:\\p\" a",
                              "(error: 2): gone\r\n"),
            L"Cannot launch process: \"c:\\p\" a\nReason: (error: 2): gone\r\n");
  EXPECT_EQ(FormatMessageText("%hs|%ls|%d|%u|100%%", "h\xC3\xA9", L"w\u00e9", -5, 7u),
            L"h\u00e9|w\u00e9|-5|7|100%");
  EXPECT_EQ(FormatMessageText("no conversions"), L"no conversions");
  EXPECT_EQ(FormatMessageText("%hs", "bad \xFF byte"), L"bad \uFFFD byte");
  // Conversions the launcher does not use stay as text and take no argument.
  EXPECT_EQ(FormatMessageText("%h %q %s", L"x"), L"%h %q x");
}

}  // namespace
}  // namespace wharf::launcher
