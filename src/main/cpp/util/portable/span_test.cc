#include "src/main/cpp/util/portable/span.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

// The launcher's arguments after its own name: a view of the same strings,
// and nothing (not a read past the end) when the list is shorter.
TEST(Span, TailViewsTheListItself) {
  const std::vector<WString> args = {L"app.exe", L"a b", L""};
  const Span<WString> all(args);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.begin(), args.data());
  const Span<WString> user = all.Tail(1);
  ASSERT_EQ(user.size(), 2u);
  EXPECT_EQ(&user[0], &args[1]);
  EXPECT_EQ(user[1], L"");
  EXPECT_EQ(user.end(), args.data() + args.size());
  for (size_t offset : {size_t{3}, size_t{4}}) EXPECT_TRUE(all.Tail(offset).empty()) << offset;
  EXPECT_TRUE(Span<WString>(std::vector<WString>()).Tail(1).empty());
}

}  // namespace
}  // namespace cobalt_util
