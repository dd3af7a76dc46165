/*
 * Checks that NameIndex finds names by their exact text and keeps the first number given to each,
 * before and after its table grows. The index stores views, so both tests build their names in
 * full first and keep them alive while it is used.
 */
#include "src/main/cpp/util/portable/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

TEST(NameIndex, EachNameKeepsTheNumberItWasFirstAddedWith) {
  const WString names[] = {L"a.jar", L"A.jar", L"a.ja", L"", L"a.jar", L"dir", L""};
  NameIndex index(2);  // grows past its first room
  EXPECT_EQ(index.Add(names[0], 10), 10u);
  EXPECT_EQ(index.Add(names[1], 11), 11u);  // case counts
  EXPECT_EQ(index.Add(names[2], 12), 12u);  // a prefix is another name
  EXPECT_EQ(index.Add(names[3], 13), 13u);  // the empty name is a name
  // names[4] is a separate string with the text of names[0], so the match is by content, not by
  // address.
  EXPECT_EQ(index.Add(names[4], 14), 10u);  // already there: the first number
  EXPECT_EQ(index.Add(names[5], 15), 15u);
  EXPECT_EQ(index.Add(names[6], 16), 13u);
  // Seven calls, two of them repeats, leave five names.
  EXPECT_EQ(index.size(), 5u);
  const struct {
    std::wstring_view name;
    size_t number;
  } kCases[] = {{L"a.jar", 10}, {L"A.jar", 11}, {L"a.ja", 12}, {L"", 13}, {L"dir", 15},
                {L"a.jarx", NameIndex::kNone}, {L"DIR", NameIndex::kNone}, {L"b", NameIndex::kNone}};
  for (const auto& c : kCases) EXPECT_EQ(index.Find(c.name), c.number) << WString(c.name);
}

TEST(NameIndex, ThousandsOfNamesAllFoundAfterTheTableGrew) {
  std::vector<WString> names;
  for (int i = 0; i < 5000; ++i) names.push_back(L"lib-" + cobalt_util::DecimalWide(i) + L".jar");
  NameIndex index;
  // Numbers start at 0, which is a valid number: only kNone marks a free slot.
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Add(names[i], i), i);
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), i) << names[i];
  // The last name added is lib-4999.jar.
  EXPECT_EQ(index.Find(L"lib-5000.jar"), NameIndex::kNone);
  // A search in an index without names must still come to an end.
  EXPECT_EQ(NameIndex().Find(L"anything"), NameIndex::kNone);
}

}  // namespace
}  // namespace cobalt_util
