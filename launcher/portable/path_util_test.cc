/*
 * Checks the path helpers on literal strings, so no file or directory has to exist. Most checks
 * run from tables of inputs and expected results, and a failing row prints its input. The rows
 * favour the edges: roots, empty strings, quotes, mixed separators and names that share a prefix.
 * The tests share no state and can run in any order.
 */
#include "launcher/portable/path_util.h"

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

// An existing suffix keeps its letter case. ".exe" is just long enough to count as a suffix and
// strips to nothing, while "exe" is too short and gains one.
TEST(PathUtil, ExeSuffixes) {
  const struct {
    const wchar_t* in;
    const wchar_t* with;
    const wchar_t* without;
  } cases[] = {
      {L"python.EXE", L"python.EXE", L"python"},
      {L"C:\\tools\\java.exe", L"C:\\tools\\java.exe", L"C:\\tools\\java"},
      {L".exe", L".exe", L""},
      {L"exe", L"exe.exe", L"exe"},
      {L"bash", L"bash.exe", L"bash"},
      {L"foo.Exe", L"foo.Exe", L"foo"},
      {L"foo.ex", L"foo.ex.exe", L"foo.ex"},
      {L"foo.bat", L"foo.bat.exe", L"foo.bat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithExeSuffix(c.in), c.with) << c.in;
    EXPECT_EQ(WithoutExeSuffix(c.in), c.without) << c.in;
  }
}

// A root keeps its separator, so the parent of "c:\bash.exe" is "c:\" and not "c:". A trailing
// separator leaves an empty last component.
TEST(PathUtil, Components) {
  EXPECT_EQ(ParentPathOf(L"c:\\a\\b.txt"), L"c:\\a");
  EXPECT_EQ(ParentPathOf(L"c:/a/b"), L"c:/a");
  EXPECT_EQ(ParentPathOf(L"\\foo"), L"\\");
  EXPECT_EQ(ParentPathOf(L"c:\\bash.exe"), L"c:\\");
  EXPECT_EQ(ParentPathOf(L"Y:/app"), L"Y:/");
  EXPECT_EQ(ParentPathOf(L"c:\\a\\"), L"c:\\a");
  EXPECT_EQ(ParentPathOf(L"foo"), L"foo");
  EXPECT_EQ(LastComponentOf(L"c:\\a\\b.txt"), L"b.txt");
  EXPECT_EQ(LastComponentOf(L"c:\\a\\"), L"");
  EXPECT_EQ(LastComponentOf(L"foo"), L"foo");
}

TEST(PathUtil, PathSearchLooksOnlyInAnchoredDirectories) {
  const struct {
    const wchar_t* path;
    std::vector<WString> candidates;
  } cases[] = {
      {L"C:\\py;D:/tools/;E:\\", {L"C:\\py\\python.exe", L"D:/tools/python.exe", L"E:\\python.exe"}},
      {L"\"C:\\Program Files\\py\";c:\\a\"b\"c", {L"C:\\Program Files\\py\\python.exe", L"c:\\abc\\python.exe"}},
      {L"\\\\server\\share\\bin;//host/s", {L"\\\\server\\share\\bin\\python.exe", L"//host/s\\python.exe"}},
      // The working directory in every spelling, and a drive's current one.
      {L";.;..;bin;.\\bin;\\bin;/bin;c:;c:bin;\"\";;", {}},
      {L"", {}},
      {L"c:\\a;;.;c:\\b", {L"c:\\a\\python.exe", L"c:\\b\\python.exe"}},
      // A quoted section is one piece of an element, ";" included.
      {L"\"C:\\My;Dir\";d:\\x", {L"C:\\My;Dir\\python.exe", L"d:\\x\\python.exe"}},
      {L"c:\\a\"b;c\"d;e:\\", {L"c:\\ab;cd\\python.exe", L"e:\\python.exe"}},
      {L"\"c:\\open;d:\\", {L"c:\\open;d:\\python.exe"}},
      // A drive letter is an ASCII letter: "é:" anchors nothing.
      {L"\u00e9:\\..\\..\\tools;\u0416:\\x;z:\\y", {L"z:\\y\\python.exe"}},
  };
  // Comparing whole vectors checks the order of the candidates as well as their text.
  for (const auto& c : cases) EXPECT_EQ(PathSearchCandidates(c.path, L"python.exe"), c.candidates) << c.path;
}

// A shared prefix counts up to a backslash: "barbaz" and "bar" part after "c:\foo\", giving
// "..\barbaz". "/" is no separator here, so "c:/a/b" shares nothing with "c:/a" and is appended
// whole after one step up.
TEST(PathUtil, RelativePaths) {
  const struct {
    const wchar_t* path;
    const wchar_t* base;
    const wchar_t* result;
  } cases[] = {
      {L"c:\\a\\b", L"c:\\a", L"b"},
      {L"c:\\a", L"c:\\a\\b", L"..\\"},
      {L"c:\\x\\y", L"c:\\a\\b", L"..\\..\\x\\y"},
      {L"c:\\foo\\barbaz", L"c:\\foo\\bar", L"..\\barbaz"},
      {L"c:\\foo\\bar", L"c:\\foo\\barbaz", L"..\\bar"},
      {L"c:\\a\\", L"c:\\a", L""},
      {L"c:\\a", L"c:\\a", L""},
      {L"x", L"y", L"..\\x"},
      {L"x", L"", L"x"},
      {L"c:/a/b", L"c:/a", L"..\\c:/a/b"},
      {L"c:\\out\\lib\\a.jar", L"c:\\out", L"lib\\a.jar"},
      {L"c:\\x\\y\\b.jar", L"c:\\out", L"..\\x\\y\\b.jar"},
  };
  for (const auto& c : cases) {
    // Starting from "unset" proves that equal paths clear the result rather than leave it
    // untouched.
    WString result = L"unset";
    EXPECT_EQ(RelativePathFrom(c.path, c.base, &result), RelativePathResult::kOk) << c.path;
    EXPECT_EQ(result, c.result) << c.path << " from " << c.base;
  }
  WString result;
  // Drive letters are compared by exact character, so "C:" and "c:" count as different drives.
  EXPECT_EQ(RelativePathFrom(L"C:\\a", L"c:\\b", &result), RelativePathResult::kDifferentDrives);
  EXPECT_EQ(RelativePathFrom(L"c:\\a", L"b", &result), RelativePathResult::kMixed);
  // A leading backslash makes a path absolute even without a drive, hence the mismatch with "a".
  EXPECT_EQ(RelativePathFrom(L"a", L"\\b", &result), RelativePathResult::kMixed);
}

}  // namespace
}  // namespace wharf::launcher
