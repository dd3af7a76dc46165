/*
 * Checks the Windows path rules by comparing each function's result with a table of expected
 * texts, working on strings and a stubbed working directory instead of real files. The early tests
 * cover the building blocks: prefixes, drive letters, the null device, simplifying and splitting.
 * The later ones cover AsWindowsPath and MakeAbsoluteWindowsPath, which take a WorkingDirectory
 * and report refusals through a bool and an error text. A randomized test then compares
 * MakeAbsoluteWindowsPath with a small independent model, and also checks that going through
 * AsWindowsPath first gives the same absolute path.
 */
#include "src/main/cpp/util/portable/path_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"
#include "src/main/cpp/util/portable/utf8.h"

namespace cobalt_util {
namespace {

// Stands in for the process's working directory, so that expected results don't depend on where
// the tests run.
class FixedDirectory : public WorkingDirectory {
 public:
  explicit FixedDirectory(WString dir) : dir_(std::move(dir)) {}
  WString Get() const override {
    ++calls;
    return dir_;
  }
  // Mutable because Get() is const; the last test reads it to prove that an absolute path doesn't
  // ask for the directory.
  mutable int calls = 0;

 private:
  WString dir_;
};

TEST(PathWindows, NamespacePrefixes) {
  for (const wchar_t* p : {L"\\\\?\\c:\\x", L"\\\\.\\pipe", L"\\??\\c:", L"\\\\?\\"}) {
    EXPECT_TRUE(HasNamespacePrefix(p)) << p;
  }
  // Near misses: three characters are too few, a server name is not a prefix, and forward slashes
  // don't form one.
  for (const wchar_t* p : {L"", L"\\", L"\\\\?", L"\\\\server\\s", L"\\?\\c", L"//?/c:/"}) {
    EXPECT_FALSE(HasNamespacePrefix(p)) << p;
  }
  const wchar_t* prefixed = L"\\\\?\\c:\\x";
  EXPECT_EQ(SkipNamespacePrefix(prefixed), prefixed + 4);
  const wchar_t* plain = L"c:\\x";
  EXPECT_EQ(SkipNamespacePrefix(plain), plain);
  // A prefixed network path keeps its prefix: without it, it would be relative.
  for (const wchar_t* p : {L"\\\\?\\UNC\\server\\share", L"\\\\?\\unc/s", L"\\??\\UnC\\s", L"\\\\.\\UNC\\s"}) {
    EXPECT_TRUE(IsPrefixedNetworkPath(p)) << p;
    EXPECT_EQ(SkipNamespacePrefix(p), p) << p;
  }
  // UNC counts only as a whole segment directly after a prefix, so "UNCx", a cut-off "UN", and a
  // UNC further along or without a prefix all fail.
  for (const wchar_t* p : {L"\\\\?\\UNCx\\s", L"\\\\?\\UN", L"\\\\?\\c:\\UNC\\s", L"\\\\server\\UNC\\s", L"UNC\\s"}) {
    EXPECT_FALSE(IsPrefixedNetworkPath(p)) << p;
  }

  // 3 characters of root plus 256 make 259, the longest path left alone; one more reaches 260,
  // Windows' MAX_PATH, which counts the ending NUL, and the prefix is added.
  WString p259 = L"c:\\" + WString(256, L'a');
  WString p260 = p259 + L"a";
  AddNamespacePrefixIfLong(&p259);
  AddNamespacePrefixIfLong(&p260);
  EXPECT_EQ(p259.size(), 259u);
  EXPECT_EQ(p260, L"\\\\?\\c:\\" + WString(257, L'a'));
  // A long path that already has a prefix must not get a second one.
  WString prefixed_long = L"\\\\?\\c:\\" + WString(400, L'a');
  const WString before = prefixed_long;
  AddNamespacePrefixIfLong(&prefixed_long);
  EXPECT_EQ(prefixed_long, before);

  // Length plays no part here, unlike above: even a four-character drive path gets the prefix.
  // Empty text, a bare name and an already prefixed path come back as they were.
  EXPECT_EQ(WithNamespacePrefix(L"c:\\a"), L"\\\\?\\c:\\a");
  EXPECT_EQ(WithNamespacePrefix(L""), L"");
  EXPECT_EQ(WithNamespacePrefix(L"nul"), L"nul");
  EXPECT_EQ(WithNamespacePrefix(L"NULlify"), L"NULlify");
  EXPECT_EQ(WithNamespacePrefix(L"\\\\.\\x"), L"\\\\.\\x");
}

TEST(PathWindows, LowercaseAsciiIsTheOneRuleForPaths) {
  // Only A-Z: what every Windows file system folds alike.
  EXPECT_EQ(LowercaseAscii(L"C:\\Foo\\\u00c4\u00e9Z"), L"c:\\foo\\\u00c4\u00e9z");
  // "@" and "[" are the direct neighbours of "A" and "Z", so a range that is off by one at either
  // end fails here.
  EXPECT_EQ(AsciiLowercase(L'@'), L'@');
  EXPECT_EQ(AsciiLowercase(L'['), L'[');
}

TEST(PathWindows, NullDevice) {
  for (const wchar_t* p : {L"/dev/null", L"NUL", L"nul", L"nUl"}) EXPECT_TRUE(IsNullDevicePath(p)) << p;
  // The whole text has to match. "NUx", "NxL" and "xUL" each differ from NUL in one place, which
  // shows that all three letters are compared.
  for (const wchar_t* p : {L"", L"/dev/null/x", L"/dev/nul", L"nul.txt", L"nu", L"NUx", L"NxL", L"xUL"}) {
    EXPECT_FALSE(IsNullDevicePath(p)) << p;
  }
  EXPECT_FALSE(IsNullDevicePath(nullptr));
}

TEST(PathWindows, AbsoluteAndRoot) {
  // A root needs the separator after the colon: "\\?\c:" is absolute but no root, while a plain
  // "c:" is neither, being relative to a drive's current directory.
  const struct {
    const wchar_t* path;
    bool absolute, root;
  } cases[] = {
      {L"\\foo", true, false},      {L"/usr/bin", true, false},   {L"\\\\server\\share", true, false},
      {L"c:/x", true, false},       {L"\\\\?\\c:\\x", true, false}, {L"c:foo", false, false},
      {L"c:", false, false},        {L"foo", false, false},       {L"", false, false},
      {L"\\", true, true},          {L"/", true, true},           {L"c:\\", true, true},
      {L"C:/", true, true},         {L"\\\\?\\c:\\", true, true},  {L"c:\\foo", true, false},
      {L"\\\\?\\c:", true, false},  {L"1:\\", false, false},     {L"abcdc:\\", false, false},
      {L"\u00e9:\\x", false, false}, {L"\u0416:\\", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolutePathW(c.path), c.absolute) << c.path;
    EXPECT_EQ(IsRootPathW(c.path), c.root) << c.path;
    // The launch data's UTF-8 form answers alike (a letter of two bytes is no drive).
    EXPECT_EQ(IsAbsolutePath(std::string_view(WideToUtf8(c.path))), c.absolute) << c.path;
  }
}

TEST(PathWindows, CleanAbsolutePath) {
  // Doubled and trailing backslashes still count as clean; only the cases below are refused, such
  // as forward slashes and "." or ".." segments.
  for (const wchar_t* p : {L"c:\\a\\b", L"\\\\?\\c:\\a", L"nul", L"Nullify", L"c:\\a\\\\b\\", L"c:\\"}) {
    EXPECT_TRUE(IsCleanAbsolutePath(p)) << p;
  }
  // In "c:\.a\b\." the segment ".a" is an ordinary name; it is the final "." that makes the path
  // unclean. The "\\.\" prefix is refused although "\\?\" is accepted.
  for (const wchar_t* p : {L"", L"c:/a", L"c:\\a\\.\\b", L"c:\\a\\..", L"c:\\.a\\b\\.", L"a\\b",
                           L"\\\\.\\c:\\a", L"c:", L"\\a", L"c:\\a\\."}) {
    EXPECT_FALSE(IsCleanAbsolutePath(p)) << p;
  }
}

TEST(PathWindows, Simplify) {
  // Segments act as a stack: in the first case "foo" is kept, "." dropped, "bar" taken off by
  // "..", and "baz" added. With nothing left to take off, ".." stops at a drive root but stays in
  // a relative path, so "foo\..\.." gives "..". The characters "`", "{", "@" and "[" border the
  // letter ranges, so "`:" is an ordinary segment and gets no root separator.
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"c:\\foo\\.\\bar\\..\\baz", L"c:\\foo\\baz"},
      {L"c:\\..", L"c:\\"},
      {L"c:", L"c:\\"},
      {L"\\\\?\\c:\\foo\\", L"c:\\foo"},
      {L"a/b//c/", L"a\\b\\c"},
      {L"foo\\..", L""},
      {L"foo\\..\\..", L".."},
      {L"..\\..", L"..\\.."},
      {L".", L"."},
      {L"./.", L"."},
      {L"./foo", L"foo"},
      {L"./..", L".."},
      {L"", L""},
      {L"\\foo", L"foo"},
      {L"c:\\a\\..\\..\\b", L"c:\\b"},
      {L"C:\\Mixed\\Case", L"C:\\Mixed\\Case"},
      {L"a\\..\\.\\b", L"b"},
      // Only a letter and a colon make a drive, which ".." cannot climb above.
      {L"a:\\..", L"a:\\"},
      {L"z:\\..", L"z:\\"},
      {L"A:\\..", L"A:\\"},
      {L"Z:\\..", L"Z:\\"},
      {L"`:\\x\\..", L"`:"},
      {L"{:\\x\\..", L"{:"},
      {L"@:\\x\\..", L"@:"},
      {L"[:\\x\\..", L"[:"},
      {L"ab\\x\\..", L"ab"},
      {L"ab\\..", L""},
      // A relative path never simplifies into a drive path.
      {L"a\\..\\d:\\x", L".\\d:\\x"},
      {L".\\c:", L".\\c:"},
      {L"a/../c:foo", L".\\c:foo"},
      {L"..\\d:", L"..\\d:"},
  };
  for (const auto& c : cases) EXPECT_EQ(SimplifyPathW(c.in), c.out) << c.in;
}

TEST(PathWindows, SplitDirAndBase) {
  // The separator stays with the directory only when it is part of the root: "c:\foo" gives "c:\",
  // but "c:\foo\bar" gives "c:\foo". Nothing is normalized, so "c:/" keeps its slash, and "c:"
  // without a separator is all base.
  const struct {
    const wchar_t* in;
    const wchar_t* dir;
    const wchar_t* base;
  } cases[] = {
      {L"c:\\foo", L"c:\\", L"foo"},           {L"c:\\foo\\bar", L"c:\\foo", L"bar"},
      {L"\\\\?\\c:\\foo", L"\\\\?\\c:\\", L"foo"}, {L"\\foo", L"\\", L"foo"},
      {L"foo\\", L"foo", L""},                 {L"foo", L"", L"foo"},
      {L"", L"", L""},                         {L"a/b", L"a", L"b"},
      {L"c:/foo", L"c:/", L"foo"},             {L"c:", L"", L"c:"},
  };
  for (const auto& c : cases) {
    const auto [dir, base] = SplitDirAndBaseW(c.in);
    EXPECT_EQ(dir, c.dir) << c.in;
    EXPECT_EQ(base, c.base) << c.in;
  }
}

TEST(PathWindows, AsWindowsPath) {
  const FixedDirectory cwd(L"c:\\work");
  // A path starting with one backslash takes its drive from the working directory, so
  // "\foo\..\bar" becomes "c:\bar". A leading slash is refused except for "/dev/null", which
  // becomes NUL. A "\\?\" path passes through with its ".." intact.
  const struct {
    const wchar_t* in;
    bool ok;
    const wchar_t* out;
    const char* error;
  } cases[] = {
      {L"//server/share", false, L"", "network paths are unsupported"},
      {L"\\\\server\\share", false, L"", "network paths are unsupported"},
      {L"\\\\?\\UNC\\server\\share\\x", false, L"", "network paths are unsupported"},
      {L"\\??\\unc\\server\\share", false, L"", "network paths are unsupported"},
      {L"c:", false, L"", "working-directory relative paths are unsupported"},
      {L"c:foo", false, L"", "working-directory relative paths are unsupported"},
      {L"/c/foo", false, L"", "Unix-style paths are unsupported"},
      {L"/", false, L"", "Unix-style paths are unsupported"},
      {L"\\foo\\..\\bar", true, L"c:\\bar", ""},
      {L"/dev/null", true, L"NUL", ""},
      {L"nul", true, L"NUL", ""},
      {L"\\\\?\\C:\\A\\..\\B", true, L"\\\\?\\C:\\A\\..\\B", ""},
      {L"a/./b/../c", true, L"a\\c", ""},
      {L"", true, L"", ""},
      {L"D:/x/y", true, L"D:\\x\\y", ""},
      {L".\\c:", true, L".\\c:", ""},
      // Only "A"-"Z" and "a"-"z" name drives.
      {L"\u00e9:\\x", true, L"\u00e9:\\x", ""},
  };
  for (const auto& c : cases) {
    // The marker text shows that a refused path leaves the output as it was.
    WString out = L"untouched";
    String error;
    EXPECT_EQ(AsWindowsPath(c.in, cwd, &out, &error), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? c.out : L"untouched") << c.in;
    EXPECT_EQ(error, c.error) << c.in;
  }
}

TEST(PathWindows, MakeAbsolute) {
  const FixedDirectory cwd(L"c:\\work");
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"foo/bar", L"\\\\?\\c:\\work\\foo\\bar"},
      {L".", L"\\\\?\\c:\\work"},
      {L"\\\\?\\C:\\A\\..\\B", L"\\\\?\\C:\\B"},
      {L"", L""},
      {L"NUL", L"NUL"},
      {L"..\\..\\x", L"\\\\?\\c:\\x"},
      {L"D:\\a\\\\b\\", L"\\\\?\\D:\\a\\b"},
      {L"foo\\..", L"\\\\?\\c:\\work"},
      // Resolved as Windows resolves them: in the working directory.
      {L"a\\..\\d:\\x", L"\\\\?\\c:\\work\\d:\\x"},
      {L".\\c:", L"\\\\?\\c:\\work\\c:"},
      {L"\u00e9:\\..\\..\\tools", L"\\\\?\\c:\\tools"},
      // A prefixed path keeps its root: ".." stops there.
      {L"\\\\?\\x\\..\\..\\y", L"\\\\?\\x\\y"},
      {L"\\\\?\\Volume{1}\\a\\..\\..\\b", L"\\\\?\\Volume{1}\\b"},
      {L"\\\\?\\c:\\..\\..", L"\\\\?\\c:\\"},
  };
  for (const auto& c : cases) {
    AbsolutePath out;
    String error;
    EXPECT_TRUE(MakeAbsoluteWindowsPath(c.in, cwd, &out, &error)) << c.in;
    EXPECT_EQ(out.text(), c.out) << c.in;
  }
  AbsolutePath out;
  String error;
  EXPECT_FALSE(MakeAbsoluteWindowsPath(L"/usr/bin/bash", cwd, &out, &error));
  EXPECT_EQ(error, "Unix-style paths are unsupported");
  // The bare "\\?\UNC", with no server after it, is refused as a network path too.
  for (const wchar_t* network : {L"\\\\?\\UNC", L"\\\\?\\unc\\server\\share"}) {
    EXPECT_FALSE(MakeAbsoluteWindowsPath(network, cwd, &out, &error)) << network;
    EXPECT_EQ(error, "network paths are unsupported");
  }
}

// Windows' own rules for a relative path's full path: the working
// directory's segments, then each of the path's, "." skipped and ".."
// taking the last one off (never the drive).
WString ReferenceFullPath(const WString& cwd, const std::vector<WString>& segments) {
  std::vector<WString> stack;
  // Starts at 3 to skip the "c:\" root. For "c:\work\dir" it takes characters 3 to 6, then 8 to
  // 10.
  for (size_t start = 3; start < cwd.size();) {
    // find gives npos at the last segment; min turns that into the end of the text, so that end +
    // 1 can't wrap round to 0 and loop forever.
    const size_t end = std::min(cwd.find(L'\\', start), cwd.size());
    stack.push_back(WString(cwd.substr(start, end - start)));
    start = end + 1;
  }
  for (const WString& s : segments) {
    if (s == L".") continue;
    if (s == L"..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(s);
  }
  // The root is written even when the stack is empty, giving "c:\" and not "c:".
  WString out = WString(cwd.substr(0, 2)) + L"\\";
  for (size_t k = 0; k < stack.size(); ++k) out += (k ? L"\\" : L"") + stack[k];
  return out;
}

TEST(PathWindows, RelativePathsResolveAsWindowsResolvesThem) {
  // Segments that read as drives ("c:", "d:x") anywhere, dots and names.
  const wchar_t* const pieces[] = {L"a", L"b", L".", L"..", L"c:", L"d:x", L"..", L"."};
  const FixedDirectory cwd(L"c:\\work\\dir");
  // A fixed seed makes each run try the same paths, so a failure can be repeated.
  uint64_t state = 0x9e3779b97f4a7c15ull;
  const auto next = [&state] {
    // The low bits of such a generator repeat after short cycles, and the picks below use small
    // remainders, so the high bits are taken.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(state >> 33);
  };
  for (int round = 0; round < 20000; ++round) {
    std::vector<WString> segments;
    WString path;
    const size_t n = 1 + next() % 7;
    for (size_t k = 0; k < n; ++k) {
      segments.push_back(pieces[next() % 8]);
      // Either separator may join the segments. The model gets the segment list, not the text, so
      // it doesn't share the tested code's splitting.
      if (k > 0) path += next() % 2 ? L"\\" : L"/";
      path += segments.back();
    }
    if (segments[0].size() >= 2 && segments[0][1] == L':') continue;  // drive-relative: refused
    AbsolutePath out;
    String error;
    ASSERT_TRUE(MakeAbsoluteWindowsPath(path, cwd, &out, &error)) << WideToUtf8(path) << ": " << error;
    // Display() leaves out the "\\?\" prefix, which the model doesn't write either.
    ASSERT_EQ(WString(out.Display()), ReferenceFullPath(L"c:\\work\\dir", segments)) << WideToUtf8(path);
    // The relative form keeps the same meaning from the same directory (an
    // empty one is the directory itself).
    WString relative;
    ASSERT_TRUE(AsWindowsPath(path, cwd, &relative, &error));
    // MakeAbsoluteWindowsPath gives empty text for empty text, so the directory itself has to be
    // asked for as ".".
    if (relative.empty()) relative = L".";
    AbsolutePath again;
    ASSERT_TRUE(MakeAbsoluteWindowsPath(relative, cwd, &again, &error)) << WideToUtf8(relative);
    ASSERT_EQ(again.text(), out.text()) << WideToUtf8(path) << " -> " << WideToUtf8(relative);
  }
  // Here "c:" is a plain segment: the first ".." takes it off and the second has nothing left, so
  // it stays.
  EXPECT_EQ(SimplifyPathW(L".\\c:\\..\\..\\x"), L"..\\x");
}

TEST(PathWindows, TheCurrentDirectoryIsAskedOnlyWhenNeeded) {
  const FixedDirectory cwd(L"d:\\w");
  AbsolutePath absolute;
  String error;
  MakeAbsoluteWindowsPath(L"c:\\abs", cwd, &absolute, &error);
  EXPECT_EQ(cwd.calls, 0);
  EXPECT_EQ(std::wstring_view(absolute.Display()), L"c:\\abs");  // shown without its prefix
  WString out;
  AsWindowsPath(L"\\rooted", cwd, &out, &error);
  EXPECT_EQ(out, L"d:\\rooted");
  // The prefix is skipped and the letter comes back in lower case.
  EXPECT_EQ(DriveLetterOf(L"\\\\?\\X:\\dir"), 'x');
}

}  // namespace
}  // namespace cobalt_util
