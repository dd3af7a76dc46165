#include "launcher/files.h"

#include <gtest/gtest.h>

#include "launcher/files_testing.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

using testing::TempDir;

TEST(Files, FileSystemPredicatesAndRemoval) {
  TempDir tmp;
  const WString file(tmp.Write(L"f.txt", "x"));
  const WString dir(tmp.Make(L"d"));
  CreateDirectoryW(dir.c_str(), nullptr);
  // Two names of 150 characters and a separator make 301 characters even before the temporary
  // directory is added, so the usual 260-character limit is passed without any single name being
  // too long.
  const WString long_file(tmp.Write(WString(150, L'a') + L"\\" + WString(150, L'b'), "x"));
  const struct {
    WString path;
    bool file, directory;
  } cases[] = {
      {file, true, false},
      {dir, false, true},
      {WString(tmp.path() + L"\\missing"), false, false},
      {L"", false, false},
      {WString(tmp.path() + L"/d/../f.txt"), true, false},
      {long_file, true, false},  // past 260 characters
  };
  for (const auto& c : cases) {
    // The strict helpers are used here, so the empty path in the table also shows that it has an
    // absolute form: it gives false and does not end the process.
    EXPECT_EQ(IsExistingFile(c.path), c.file) << testing::ToUtf8(c.path);
    EXPECT_EQ(IsExistingDirectory(c.path), c.directory) << testing::ToUtf8(c.path);
  }
  EXPECT_TRUE(DeleteFileAt(long_file));
  // The second deletion finds nothing and must return false, not exit.
  EXPECT_FALSE(DeleteFileAt(long_file));
  // Works only after the deletion above, since Windows removes a directory only when it is empty;
  // the check on `d` below shows the refusal.
  EXPECT_TRUE(RemoveDirectoryAt(tmp.path() + L"\\" + WString(150, L'a')));
  EXPECT_TRUE(DeleteFileAt(file));
  EXPECT_FALSE(IsExistingFile(file));
  tmp.Write(L"d\\inside", "x");
  EXPECT_FALSE(RemoveDirectoryAt(dir));
}

// Reports why no relative path leads from `base` to `path`, then ends.
[[noreturn]] void ReportRelativePathAndExit(const wchar_t* path, const wchar_t* base) {
  WString out;
  ReportRelativePathFailure(RelativePathFrom(path, base, &out), path, base);
  // Status 4 differs from the 1 of a fatal error, so the death test can tell that the report
  // returned to its caller.
  std::exit(4);
}

TEST(Files, ExecutableLongPath) {
  TempDir tmp;
  const WString exe(tmp.Write(L"Long Directory Name\\App.exe", "MZ"));
  // The directory `x` does not exist, so the match shows that `x/..` is resolved in the text of
  // the path and not looked up on disk.
  EXPECT_EQ(ExecutableLongPath(WString(tmp.path() + L"/Long Directory Name/x/../App.exe")), exe);
  // The system's long form comes back without its prefix.
  EXPECT_EQ(ExecutableLongPathWith(L"C:/PROGRA~1/x/../App.exe",
                                   [](const wchar_t* path, WString* result) {
                                     // By the time the lookup is asked, the separators are
                                     // backslashes, `x\..` is gone and the prefix is in place.
                                     EXPECT_EQ(WString(path), L"\\\\?\\C:\\PROGRA~1\\App.exe");
                                     *result = L"\\\\?\\C:\\Program Files\\App.exe";
                                     return WString();
                                   }),
            L"C:\\Program Files\\App.exe");
}

TEST(Files, LowercaseWindowsPath) {
  PathKey out;
  ASSERT_TRUE(LowercaseWindowsPath(L"C:\\Foo\\..\\BAR", &out));
  EXPECT_EQ(out.text(), L"c:\\bar");
  ASSERT_TRUE(LowercaseWindowsPath(L"C:/\u00c4/B", &out));
  // Only ASCII letters are lowered: `C` and `B` change, while the capital A with diaeresis stays
  // as it was.
  EXPECT_EQ(out.text(), L"c:\\\u00c4\\b");
}

// What the file helpers print and how they end the process: fatal errors
// end it with status 1, reports leave the caller to decide, and a long path
// that cannot be had falls back to the absolute one.
TEST(FilesDeathTest, MessagesAndExitStatus) {
  const struct {
    const char* what;
    void (*body)();
    int status;
    const char* output;  // a regular expression
  } cases[] = {
      {"a Unix-style path", [] { IsExistingFile(L"/usr/bin/bash"); }, 1,
       "^LAUNCHER ERROR: Couldn't convert /usr/bin/bash to absolute Windows path: Unix-style paths are unsupported"},
      {"a network path", [] { AbsolutePathOrExit(L"//server/share/x"); }, 1, "network paths are unsupported"},
      {"a drive-relative path", [] { DeleteFileAt(L"c:relative"); }, 1,
       "working-directory relative paths are unsupported"},
      {"no long path",
       [] {
         const WString path = ExecutableLongPathWith(L"C:/PROGRA~1/x/../App.exe", [](const wchar_t*, WString* result) {
           *result = L"\\\\?\\C:\\wrong";
           return WString(L"ERROR: the reason");
         });
         std::exit(path == L"C:\\PROGRA~1\\App.exe" ? 0 : 4);
       },
       0, "^LAUNCHER ERROR: Failed to get long path for C:/PROGRA~1/x/../App.exe: ERROR: the reason\r?\n$"},
      {"a path that cannot be lowercased",
       [] {
         PathKey out;
         // Exits with 4 when the function returns false, which shows that an unusable path is
         // reported without ending the process there.
         std::exit(LowercaseWindowsPath(L"//server/share", &out) ? 0 : 4);
       },
       4, "^LAUNCHER ERROR: Failed to normalize //server/share: network paths are unsupported"},
      {"paths on two drives", [] { ReportRelativePathAndExit(L"C:\\a", L"c:\\b"); }, 4,
       "^LAUNCHER ERROR: Cannot calculate relative path from absolute path under different "
       "drives.\\s+path = C:\\\\a\\s+base = c:\\\\b"},
      {"an absolute and a relative path", [] { ReportRelativePathAndExit(L"c:\\a", L"b"); }, 4,
       "^LAUNCHER ERROR: Cannot calculate relative path from an absolute and a non-absolute "
       "path.\\s+path = c:\\\\a\\s+base = b"},
  };
  for (const auto& c : cases) {
    // EXPECT_EXIT runs the body in a child process and matches the pattern against its standard
    // error. A body that simply returned would fail the check, so the strict helpers are called
    // with nothing after them.
    EXPECT_EXIT(c.body(), ::testing::ExitedWithCode(c.status), c.output) << c.what;
  }
}

}  // namespace
}  // namespace wharf::launcher
