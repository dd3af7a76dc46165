/*
 * Tests the junction and long path code at three levels: the reparse data as bytes, the decisions
 * made on scripted system answers, and real calls inside a temporary directory. The scripted
 * functions take their answers from globals, which each case sets before its call. Expected
 * messages spell out the fixed line numbers, so a change to the failure table in file.cc must be
 * matched here. Real junction creation may be refused by the system, and the tests allow for
 * either outcome.
 */
#include "src/main/native/windows/file.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file_testing.h"
#include "src/main/native/windows/portable/reparse_data.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace cobalt_util {
namespace {

using wharf::testing::TempDir;

// Ends at the open parenthesis so that each expectation can append its own line number.
const WString kFile = L"ERROR: src/main/native/windows/file(";

// Pins the exact bytes handed to the system. For "c:\t" the substitute name takes 16 bytes plus a
// NUL and the print name 8 plus a NUL; with 8 bytes of offsets and lengths that is 36, and the 8
// bytes before them make 44.
TEST(ReparseData, MountPointLayout) {
  std::vector<uint8_t> buffer;
  ASSERT_EQ(BuildMountPointReparseData(L"c:\\t", &buffer), 44u);
  ASSERT_EQ(buffer.size(), 16384u);
  const std::vector<uint8_t> expected = {
      0x03, 0x00, 0x00, 0xA0,  // IO_REPARSE_TAG_MOUNT_POINT
      36, 0, 0, 0,             // data length, reserved
      0, 0, 16, 0,             // substitute name: offset, length
      18, 0, 8, 0,             // print name: offset, length
      '\\', 0, '?', 0, '?', 0, '\\', 0, 'c', 0, ':', 0, '\\', 0, 't', 0, 0, 0,
      'c', 0, ':', 0, '\\', 0, 't', 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 44), expected);
  // The rest of the buffer must be zero, with nothing left over past the counted bytes.
  for (size_t i = 44; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;

  // The longest target that fits: 16 bytes of header, 2 * (4 + 4089 + 1) for the substitute name
  // and 2 * (4089 + 1) for the print name make exactly 16384. One more character needs 4 more
  // bytes and gives 0.
  EXPECT_EQ(BuildMountPointReparseData(WString(4089, L'a'), &buffer), 16384u);
  EXPECT_EQ(BuildMountPointReparseData(WString(4090, L'a'), &buffer), 0u);
}

TEST(ReparseData, ReadsBackWhatItBuilds) {
  for (const WString& target : {WString(L"c:\\t"), WString(L"d:\\lib dir\\\u00e9"),
                                       WString(4089, L'a')}) {
    std::vector<uint8_t> buffer;
    const size_t size = BuildMountPointReparseData(target, &buffer);
    WString read = L"untouched";
    ASSERT_TRUE(ParseMountPointTarget(buffer, size, &read));
    EXPECT_EQ(read, target);
  }
  std::vector<uint8_t> junction;
  const size_t size = BuildMountPointReparseData(L"c:\\t", &junction);
  // A refusal must also leave the output string as it was, hence the "untouched" marker.
  const auto refused = [](std::vector<uint8_t> data, size_t size) {
    WString read = L"untouched";
    return !ParseMountPointTarget(data, size, &read) && read == L"untouched";
  };
  std::vector<uint8_t> symlink = junction;
  // Only the low byte of the tag changes, so the names stay valid and the tag alone causes the
  // refusal.
  symlink[0] = 0x0C;  // IO_REPARSE_TAG_SYMLINK
  EXPECT_TRUE(refused(symlink, size));
  EXPECT_TRUE(refused(junction, 12));        // shorter than the header
  EXPECT_TRUE(refused(junction, size - 1));  // shorter than its data length says
  EXPECT_TRUE(refused(junction, junction.size() + 1));  // a size past the buffer
  std::vector<uint8_t> overlong = junction;
  // Byte 10 is the low byte of the substitute name's length. The two names with their NULs take 18
  // + 10 = 28 bytes, so 40 runs past them.
  overlong[10] = 40;  // a substitute name past the names
  EXPECT_TRUE(refused(overlong, size));
  std::vector<uint8_t> odd = junction;
  // Byte 8 is the low byte of the substitute name's offset, which must be even because each
  // character takes two bytes.
  odd[8] = 1;  // an offset inside a character
  EXPECT_TRUE(refused(odd, size));

  // Whether a junction in place already leads where one is wanted.
  const auto ascii_fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
  EXPECT_TRUE(MountPointLeadsTo(junction, size, L"c:\\t", ascii_fold));
  EXPECT_TRUE(MountPointLeadsTo(junction, size, L"C:\\T", ascii_fold));
  EXPECT_FALSE(MountPointLeadsTo(junction, size, L"c:\\u", ascii_fold));
  // A path below the junction's target is not the target: the whole text must match, not just its
  // start.
  EXPECT_FALSE(MountPointLeadsTo(junction, size, L"c:\\t\\x", ascii_fold));
  // The names match here, but a symlink's tag is not accepted as a junction.
  EXPECT_FALSE(MountPointLeadsTo(symlink, size, L"c:\\t", ascii_fold));
}

// The reparse point found where a junction is to be made, as the system
// reads it: in place, elsewhere, or unreadable.
std::vector<uint8_t> g_reparse_data;
// Stands in for the system's read. Empty data means failure, and the last error is set because the
// caller builds its message from GetLastError().
bool ReadFake(void*, uint8_t* buffer, uint32_t size, uint32_t* returned) {
  if (g_reparse_data.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Copies no more than the caller's buffer holds.
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, g_reparse_data.size()));
  std::copy(g_reparse_data.begin(), g_reparse_data.begin() + n, buffer);
  *returned = n;
  return true;
}

TEST(CreateJunction, AnExistingReparsePointIsReadForWhereItLeads) {
  const struct {
    WString found;  // empty: the read fails
    int result;
    WString error;
  } cases[] = {
      {L"c:\\lib", JUNCTION_IN_PLACE, L""},
      {L"C:\\LIB", JUNCTION_IN_PLACE, L""},
      {L"c:\\other", JUNCTION_POINTS_ELSEWHERE, L""},
      {L"", JUNCTION_FAILED, kFile + L"465): DeviceIoControl(\\\\?\\c:\\j\\0): " + wharf::testing::FromUtf8(wharf::testing::SystemText(ERROR_ACCESS_DENIED))},
  };
  for (const auto& c : cases) {
    // An empty vector left here is what makes ReadFake fail in the last case.
    g_reparse_data.clear();
    // The builder fills the whole buffer and returns the bytes in use; the resize then trims the
    // vector to them, as a real read would return.
    if (!c.found.empty()) g_reparse_data.resize(BuildMountPointReparseData(c.found, &g_reparse_data));
    WString error;
    // The handle can be null because ReadFake ignores it.
    EXPECT_EQ(CompareExistingJunctionWith(nullptr, L"\\\\?\\c:\\j\\0", L"c:\\lib", &error, ReadFake), c.result);
    EXPECT_EQ(error, c.error);
  }
}

// The names in the first two cases are refused before the target is looked at; the third has a
// good name so that the ".." in its target is reached.
TEST(CreateJunction, ArgumentsThatAreNotCleanAbsolutePaths) {
  TempDir tmp;
  const struct {
    WString name, target;
    WString message;
  } cases[] = {
      {L"relative\\j", WString(tmp.path()),
       kFile + L"223): CreateJunction(relative\\j): expected an absolute Windows path for junction_name"},
      {L"c:/slash/j", WString(tmp.path()),
       kFile + L"223): CreateJunction(c:/slash/j): expected an absolute Windows path for junction_name"},
      {WString(tmp.path() + L"\\j"), L"c:\\a\\..\\b",
       kFile + L"231): CreateJunction(c:\\a\\..\\b): expected an absolute Windows path for junction_target"},
  };
  for (const auto& c : cases) {
    WString error;
    EXPECT_EQ(CreateJunction(c.name, c.target, &error), JUNCTION_FAILED);
    EXPECT_EQ(error, c.message);
  }
  // A refused argument must not leave a directory behind.
  EXPECT_TRUE(wharf::testing::ListDirectory(tmp.path()).empty());
}

TEST(CreateJunction, TargetLengthLimit) {
  TempDir tmp;
  // 3 characters of "c:\" and 4087 letters make 4090, one more than is allowed.
  const WString too_long = L"c:\\" + WString(4087, L'a');  // 4090 characters
  WString error;
  // The prefix added here is not counted, and the message below shows the target without it.
  EXPECT_EQ(CreateJunction(WString(tmp.path() + L"\\j"), L"\\\\?\\" + too_long, &error),
            JUNCTION_TARGET_TOO_LONG);
  EXPECT_EQ(error, kFile + L"266): CreateJunction(" + too_long + L"): target path is too long");
  EXPECT_TRUE(wharf::testing::ListDirectory(tmp.path()).empty());

  // 4089 characters pass the check and reach the system.
  error.clear();
  const int result = CreateJunction(WString(tmp.path() + L"\\j"), WString(too_long.substr(0, 4089)), &error);
  // What the system answers for so long a target is not fixed, so only the length refusal is ruled
  // out.
  EXPECT_NE(result, JUNCTION_TARGET_TOO_LONG);
  EXPECT_EQ(error.find(L"target path is too long"), WString::npos);
}

// The first three results carry no message, which the unchanged "unset" confirms after all of
// them.
TEST(CreateJunction, OccupiedMissingAndRefused) {
  TempDir tmp;
  const WString file(tmp.Write(L"file", "x"));
  const WString dir(tmp.Make(L"dir"));
  CreateDirectoryW(dir.c_str(), nullptr);
  WString error = L"unset";
  EXPECT_EQ(CreateJunction(file, WString(tmp.path()), &error), JUNCTION_NAME_OCCUPIED);
  EXPECT_EQ(CreateJunction(dir, WString(tmp.path()), &error), JUNCTION_NAME_OCCUPIED);
  EXPECT_EQ(CreateJunction(WString(tmp.path() + L"\\no\\such\\j"), WString(tmp.path()), &error),
            JUNCTION_PATH_NOT_FOUND);
  EXPECT_EQ(error, L"unset");

  // Wine refuses to set the reparse point; the new directory stays behind.
  const WString name(tmp.path() + L"\\j");
  const int result = CreateJunction(name, dir, &error);
  // Where the system accepts the junction there is no refusal to examine, so the remaining checks
  // are skipped.
  if (result == JUNCTION_IN_PLACE) GTEST_SKIP() << "junctions work here";
  EXPECT_EQ(result, JUNCTION_FAILED);
  EXPECT_EQ(error.rfind(kFile + L"450): DeviceIoControl(\\\\?\\" + name + L"): ", 0), 0u) << error;
  EXPECT_NE(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  // The directory left by the failed attempt is an ordinary one that the second call did not make,
  // so it is reported as occupied. A null `error` is allowed.
  EXPECT_EQ(CreateJunction(name, dir, nullptr), JUNCTION_NAME_OCCUPIED);
}

TEST(GetLongPath, AskTheSystemForACleanAbsolutePath) {
  TempDir tmp;
  tmp.Write(L"Some Long Name\\f.txt", "x");
  WString result = L"old";
  EXPECT_EQ(GetLongPath((tmp.path() + L"\\Some Long Name\\f.txt").c_str(), &result), L"");
  // The result gains the "\\?\" prefix although the input had none.
  EXPECT_EQ(result, L"\\\\?\\" + tmp.path() + L"\\Some Long Name\\f.txt");

  result = L"old";
  EXPECT_EQ(GetLongPath(L"relative\\x", &result),
            kFile + L"173): GetLongPath(relative\\x): expected an absolute Windows path");
  // A refused path leaves the old result in place.
  EXPECT_EQ(result, L"old");
}

// What GetLongPathNameW answers to each of its two calls.
struct LongPathScript {
  uint32_t first, first_error;
  uint32_t second, second_error;
  WString written;  // by the second call
};
// Points into the current case and is valid only while that case runs.
const LongPathScript* g_script = nullptr;
// Tells the scripted function which answer to give, so it must return to 0 before each case.
int g_long_path_calls = 0;

// Plays both calls: the first must ask for the size with 0, the second must offer exactly the size
// the first answered.
uint32_t ScriptedGetLongPathName(const wchar_t* path, wchar_t* buffer, uint32_t size) {
  EXPECT_EQ(WString(path), L"\\\\?\\C:\\PROGRA~1\\App.exe");
  if (++g_long_path_calls == 1) {
    EXPECT_EQ(size, 0u);
    SetLastError(g_script->first_error);
    return g_script->first;
  }
  EXPECT_EQ(size, g_script->first);
  // Writes only when the text and its NUL fit, so a script can claim any count without overrunning
  // the buffer.
  if (g_script->written.size() < size) {
    std::copy(g_script->written.begin(), g_script->written.end(), buffer);
    buffer[g_script->written.size()] = L'\0';
  }
  SetLastError(g_script->second_error);
  return g_script->second;
}

// In order: the size request fails; the path grew to need 40; the answer equals the buffer size,
// the boundary that still means it did not fit; the second call fails; and success, where 28
// characters fit in 29. Code 122 is ERROR_INSUFFICIENT_BUFFER, which the code supplies itself when
// the second answer is too large.
TEST(GetLongPath, EveryAnswerOfTheSystem) {
  const WString head = kFile + L"181): GetLongPathNameW(C:\\PROGRA~1\\App.exe): ";
  const WString expanded = L"\\\\?\\C:\\Program Files\\App.exe";
  const struct {
    LongPathScript script;
    WString error, result;
  } cases[] = {
      {{0, ERROR_FILE_NOT_FOUND, 0, 0, L""}, head + wharf::testing::FromUtf8(wharf::testing::SystemText(2)), L"old"},
      {{29, 0, 40, 0, L""}, head + wharf::testing::FromUtf8(wharf::testing::SystemText(122)), L"old"},
      {{29, 0, 29, 0, L""}, head + wharf::testing::FromUtf8(wharf::testing::SystemText(122)), L"old"},
      {{29, 0, 0, ERROR_ACCESS_DENIED, L""}, head + wharf::testing::FromUtf8(wharf::testing::SystemText(5)), L"old"},
      {{29, 0, 28, 0, expanded}, L"", expanded},
  };
  for (const auto& c : cases) {
    g_script = &c.script;
    g_long_path_calls = 0;
    WString result = L"old";
    EXPECT_EQ(GetLongPathWith(L"C:\\PROGRA~1\\App.exe", &result, ScriptedGetLongPathName), c.error);
    EXPECT_EQ(result, c.result);
    // A failed size request must end the work without a second call.
    EXPECT_EQ(g_long_path_calls, c.script.first == 0 ? 1 : 2);
  }
}

}  // namespace
}  // namespace cobalt_util
