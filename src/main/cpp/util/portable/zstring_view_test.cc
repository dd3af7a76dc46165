#include "src/main/cpp/util/portable/zstring_view.h"

#include <gtest/gtest.h>

#include <string>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

// Whatever it is made from, the view is the text itself (no copy), and a
// NUL follows its last character, as the system needs.
TEST(ZWStringView, ViewsTheTextItselfAndItsNul) {
  const WString ours = L"c:\\x y";
  const std::wstring standard = L"caf\u00e9";
  const wchar_t* literal = L"lit";
  const WString empty;
  const struct {
    ZWStringView view;
    const wchar_t* data;
    size_t size;
  } cases[] = {
      {ours, ours.c_str(), 6},
      {standard, standard.c_str(), 4},
      {literal, literal, 3},
      {empty, empty.c_str(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.view.c_str(), c.data);
    EXPECT_EQ(c.view.size(), c.size);
    EXPECT_EQ(c.view.empty(), c.size == 0);
    EXPECT_EQ(c.view.c_str()[c.size], L'\0');
    EXPECT_EQ(c.view.view(), std::wstring_view(c.data, c.size));
    EXPECT_EQ(std::wstring_view(c.view), std::wstring_view(c.data, c.size));
  }
}

}  // namespace
}  // namespace cobalt_util
