/*
 * Runs the directory helpers and WriteFileWhole on real directories below a TempDir and compares
 * what they return, report or leave on disk. What the helpers list or walk is sorted before it is
 * compared, so the order Windows gives does not matter. Calls that end the process run as death
 * tests: a child process does the exiting, and status 36 and the message are matched. The test
 * that changes the current directory uses a fixture that puts it back.
 */
#include "src/main/cpp/util/file_windows.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows_testing.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

using wharf::testing::Lower;
using wharf::testing::TempDir;

// The current directory belongs to the whole process, so it is put back even when an assertion or
// a skip ends the test body early.
class CurrentDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t buffer[32768];
    // The call returns the length without the NUL, which is the count assign() needs.
    saved_.assign(buffer, GetCurrentDirectoryW(32768, buffer));
  }
  void TearDown() override { SetCurrentDirectoryW(saved_.c_str()); }
  WString saved_;
};

TEST_F(CurrentDirectoryTest, LowercaseAndLongerThanMaxPath) {
  TempDir tmp;
  WString dir(L"\\\\?\\" + tmp.path());
  ASSERT_TRUE(CreateDirectoryW((dir + L"\\MiXed").c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW((tmp.path() + L"\\MiXed").c_str()));
  EXPECT_EQ(CurrentDirectoryW(), Lower(tmp.path() + L"\\MiXed"));

  // Build a directory whose path is well past 260 characters.
  WString deep = dir;
  // Each round adds 41 characters, a backslash and 40 letters. CreateDirectoryW makes only the
  // last component, hence one call per level; the "\\?\" prefix in `dir` lifts the MAX_PATH limit.
  while (deep.size() < 320) {
    deep += L"\\" + WString(40, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  // Windows accepts a current directory this long only where long paths are enabled, so a refusal
  // skips the rest.
  if (!SetCurrentDirectoryW(deep.c_str())) GTEST_SKIP() << "no long current directory here";
  // substr(4) drops the "\\?\" prefix, which the expected result does not carry.
  EXPECT_EQ(CurrentDirectoryW(), Lower(deep.substr(4)));
  AbsolutePath abs;
  String error;
  // "x\.." cancels out although no x exists there; the absolute form gains the prefix again.
  ASSERT_TRUE(MakeAbsoluteWindowsPath(L"x\\..\\y", &abs, &error));
  EXPECT_EQ(abs.text(), L"\\\\?\\" + Lower(deep.substr(4)) + L"\\y");
}

// Fails as the system call does: 0 returned, with the reason in the last error.
// ERROR_ACCESS_DENIED is the 5 in the message expected below.
DWORD WINAPI DeniedCurrentDirectory(DWORD, LPWSTR) {
  SetLastError(ERROR_ACCESS_DENIED);
  return 0;
}

TEST(CurrentDirectoryDeathTest, AnUnreadableCurrentDirectoryIsFatal) {
  EXPECT_EXIT(
      CurrentDirectoryWith(DeniedCurrentDirectory),
      ::testing::ExitedWithCode(36), "^FATAL: GetCurrentDirectoryW failed \\(error 5\\)");
}

// Keeps a copy of each reported path with its flag, in the order of the reports.
struct Recorder : DirectoryEntryConsumerW {
  void OnEntry(const WString& path, bool is_directory) override {
    entries.emplace_back(path, is_directory);
  }
  std::vector<std::pair<WString, bool>> entries;
};

TEST(WriteFileWhole, WholeOrNotAtAll) {
  TempDir tmp;
  const WString file(L"\\\\?\\" + tmp.path() + L"\\out.jar");
  const String big(3 << 20, 'b');
  ASSERT_TRUE(WriteFileWhole(file, big));
  EXPECT_EQ(wharf::testing::ReadFileBytes(file), big);
  ASSERT_TRUE(WriteFileWhole(file, "second"));  // an older file is replaced
  EXPECT_EQ(wharf::testing::ReadFileBytes(file), "second");
  // Only the target remains after two writes, so neither left a temporary file beside it.
  EXPECT_EQ(wharf::testing::ListDirectory(tmp.path()), std::vector<std::wstring>{L"out.jar"});

  // The directory is missing: nothing is made.
  EXPECT_FALSE(WriteFileWhole(WString(L"\\\\?\\" + tmp.path() + L"\\missing\\x.jar"), "x"));
  // Read before any other system call can overwrite it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The name is a directory's: the file written beside it goes again.
  const WString dir(tmp.Make(L"taken"));
  CreateDirectoryW(dir.c_str(), nullptr);
  EXPECT_FALSE(WriteFileWhole(dir, "x"));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(wharf::testing::ListDirectory(tmp.path()), (std::vector<std::wstring>{L"out.jar", L"taken"}));
}

TEST(Directories, MakeDirectories) {
  TempDir tmp;
  const WString deep(tmp.path() + L"\\a\\b\\c");
  EXPECT_TRUE(MakeDirectoriesW(deep));
  EXPECT_NE(GetFileAttributesW(deep.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(MakeDirectoriesW(deep));  // exists already
  // The first three characters are a drive root such as "C:\", which exists already and has no
  // parent to make.
  EXPECT_TRUE(MakeDirectoriesW(WString(tmp.path().substr(0, 3))));
  EXPECT_TRUE(MakeDirectoriesW(WString(L"\\\\?\\" + tmp.path().substr(0, 3))));
  // An empty path is a plain failure and does not end the process, unlike "c:foo" in the death
  // test below.
  EXPECT_FALSE(MakeDirectoriesW(L""));
  const WString file(tmp.Write(L"file", "x"));
  // A file that holds the name does not count as the directory, nor can it serve as a parent.
  EXPECT_FALSE(MakeDirectoriesW(file));
  EXPECT_FALSE(MakeDirectoriesW(file + L"\\below"));
  // The three names and their separators alone exceed 300 characters, yet each name stays under
  // the 255 allowed for one component. The path is passed without a prefix; the check after it
  // adds one.
  const WString long_path = tmp.path() + L"\\" + WString(120, L'l') + L"\\" +
                                 WString(120, L'm') + L"\\" + WString(60, L'n');
  EXPECT_TRUE(MakeDirectoriesW(long_path));
  EXPECT_NE(GetFileAttributesW((L"\\\\?\\" + long_path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(DirectoriesDeathTest, UnconvertiblePathsAreFatal) {
  // "c:foo" means foo in the current directory of drive c, not in its root.
  EXPECT_EXIT(MakeDirectoriesW(L"c:foo"), ::testing::ExitedWithCode(36),
              "^FATAL: MakeDirectoriesW\\(c:foo\\): working-directory relative paths are "
              "unsupported");
  Recorder recorder;
  EXPECT_EXIT(ForEachDirectoryEntryW(L"//server/share", &recorder), ::testing::ExitedWithCode(36),
              "^FATAL: ForEachDirectoryEntryW\\(//server/share\\): AsWindowsPath failed: "
              "network paths are unsupported");
}

TEST(Directories, WhichAreDirectoriesFromOneListingOrOneByOne) {
  TempDir tmp;
  const WString many(wharf::testing::Lower(tmp.path()) + L"\\many");
  std::vector<WString> paths;
  // expected[i] answers paths[i], so every push to one is paired with a push to the other.
  std::vector<bool> expected;
  // Enough entries of one directory to be listed: the listing spells names
  // in their own case, the paths ask in lower case.
  for (int i = 0; i < 9; ++i) {
    tmp.Write(L"many\\E" + cobalt_util::DecimalWide(i) + L".jar", "PK");
    paths.push_back(many + L"\\e" + cobalt_util::DecimalWide(i) + L".jar");
    expected.push_back(false);
  }
  CreateDirectoryW((tmp.path() + L"\\many\\Sub").c_str(), nullptr);
  // On disk the name is "Sub"; it is found only if the listed names are lowercased before
  // comparing.
  paths.push_back(many + L"\\sub");
  expected.push_back(true);
  paths.push_back(many + L"\\gone");  // not in the listing
  expected.push_back(false);
  // Alone: a directory, a missing one, one with no Windows form; and
  // entries of a missing directory, listed or not.
  paths.push_back(many);
  expected.push_back(true);
  paths.push_back(WString(wharf::testing::Lower(tmp.path()) + L"\\missing"));
  expected.push_back(false);
  paths.push_back(L"/unix/style");
  expected.push_back(false);
  // Nine paths share a parent that does not exist: its failed listing must give false for each of
  // them.
  for (int i = 0; i < 9; ++i) {
    paths.push_back(wharf::testing::Lower(tmp.path()) + L"\\nowhere\\x" + cobalt_util::DecimalWide(i));
    expected.push_back(false);
  }
  EXPECT_EQ(WhichAreDirectoriesW(paths), expected);
  EXPECT_TRUE(WhichAreDirectoriesW({}).empty());
}

TEST(Directories, ListingGivesNamesAndKinds) {
  TempDir tmp;
  tmp.Write(L"x\\f", "1");
  tmp.Write(L"x\\d\\g", "2");
  CreateDirectoryW((tmp.path() + L"\\x\\empty").c_str(), nullptr);
  const WString x(tmp.path() + L"\\x");

  // The entry already there must survive in first place, since the listing appends. The sort below
  // therefore starts at the second element.
  std::vector<DirectoryEntryW> entries = {{L"kept", 0}};
  ASSERT_TRUE(ListDirectoryW(x, &entries));
  std::vector<std::pair<WString, bool>> seen;
  for (const DirectoryEntryW& e : entries) seen.emplace_back(e.name, e.IsPlainDirectory());
  std::sort(seen.begin() + 1, seen.end());
  const std::vector<std::pair<WString, bool>> expected = {{L"kept", false}, {L"d", true}, {L"empty", true}, {L"f", false}};
  EXPECT_EQ(seen, expected);

  std::vector<DirectoryEntryW> none;
  EXPECT_TRUE(ListDirectoryW(x + L"\\empty", &none));
  EXPECT_FALSE(ListDirectoryW(x + L"\\missing", &none));
  EXPECT_TRUE(none.empty());
  // 0x410 is 0x10 | 0x400, the directory and reparse point bits together.
  EXPECT_EQ(DirectoryEntryW({L"j", 0x410}).IsDirectory(), true);  // a junction reads as a directory
  EXPECT_EQ(DirectoryEntryW({L"j", 0x410}).IsPlainDirectory(), false);  // but is not entered
}

TEST(Directories, EnumerationAndCollection) {
  TempDir tmp;
  tmp.Write(L"x\\f", "1");
  tmp.Write(L"x\\d\\g", "2");
  tmp.Write(L"x\\d\\e\\h", "3");
  CreateDirectoryW((tmp.path() + L"\\x\\empty").c_str(), nullptr);
  const WString x(tmp.path() + L"\\x");

  Recorder recorder;
  ForEachDirectoryEntryW(x, &recorder);
  std::sort(recorder.entries.begin(), recorder.entries.end());
  const std::vector<std::pair<WString, bool>> expected = {
      {x + L"\\d", true}, {x + L"\\empty", true}, {x + L"\\f", false}};
  // Only direct children appear: g and e, one level down in d, are not reported.
  EXPECT_EQ(recorder.entries, expected);

  std::vector<WString> files = {L"kept"};
  CollectFilesUnderW(x, &files);
  std::sort(files.begin(), files.end());
  // Files from all levels, while the empty directory adds nothing. "e\h" sorts before "g", and
  // "kept" after paths on drive C.
  const std::vector<WString> all = {x + L"\\d\\e\\h", x + L"\\d\\g", x + L"\\f", L"kept"};
  EXPECT_EQ(files, all);

  // An empty or missing directory, an empty path and a device name all report nothing, and none of
  // them ends the process.
  Recorder none;
  ForEachDirectoryEntryW(x + L"\\empty", &none);
  ForEachDirectoryEntryW(x + L"\\missing", &none);
  ForEachDirectoryEntryW(L"", &none);
  ForEachDirectoryEntryW(L"NUL", &none);
  EXPECT_TRUE(none.entries.empty());
}

}  // namespace
}  // namespace cobalt_util
