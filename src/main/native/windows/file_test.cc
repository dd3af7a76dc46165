#include "src/main/native/windows/file.h"

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/reparse_data.h"
#include "test/harness.h"

namespace cobalt_util {
namespace {

using wharf::testing::TempDir;

const std::wstring kFile = L"ERROR: src/main/native/windows/file(";

TEST(ReparseData, MountPointLayout) {
  const std::u16string target = u"c:\\t";
  std::vector<uint8_t> buffer;
  const size_t request = BuildMountPointReparseData(target, &buffer);
  ASSERT_EQ(buffer.size(), 16384u);
  const size_t n = target.size();
  EXPECT_EQ(request, 4 * n + 20 + 8);
  const std::vector<uint8_t> header = {0x03, 0x00, 0x00, 0xA0,                       // tag
                                       static_cast<uint8_t>(4 * n + 20), 0, 0, 0,    // length, reserved
                                       0, 0, static_cast<uint8_t>(2 * n + 8), 0,     // substitute
                                       static_cast<uint8_t>(2 * n + 10), 0,          // print offset
                                       static_cast<uint8_t>(2 * n), 0};              // print length
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 16), header);
  std::vector<uint8_t> names;
  for (char16_t c : u"\\??\\c:\\t") names.insert(names.end(), {static_cast<uint8_t>(c), 0});
  for (char16_t c : u"c:\\t") names.insert(names.end(), {static_cast<uint8_t>(c), 0});
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 16, buffer.begin() + 16 + names.size()), names);
  EXPECT_EQ(16 + names.size(), request);
  for (size_t i = request; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;

  EXPECT_EQ(BuildMountPointReparseData(std::u16string(4089, u'a'), &buffer), 4 * 4089 + 28u);
  EXPECT_EQ(BuildMountPointReparseData(std::u16string(4090, u'a'), &buffer), 0u);
}

TEST(CreateJunction, ArgumentsThatAreNotCleanAbsolutePaths) {
  TempDir tmp;
  const struct {
    std::wstring name, target;
    std::wstring message;
  } cases[] = {
      {L"relative\\j", tmp.path(),
       kFile + L"223): CreateJunction(relative\\j): expected an absolute Windows path for junction_name"},
      {L"c:/slash/j", tmp.path(),
       kFile + L"223): CreateJunction(c:/slash/j): expected an absolute Windows path for junction_name"},
      {tmp.path() + L"\\j", L"c:\\a\\..\\b",
       kFile + L"231): CreateJunction(c:\\a\\..\\b): expected an absolute Windows path for junction_target"},
  };
  for (const auto& c : cases) {
    std::wstring error;
    EXPECT_EQ(CreateJunction(c.name, c.target, &error), JUNCTION_FAILED);
    EXPECT_EQ(error, c.message);
  }
  EXPECT_TRUE(wharf::testing::ListDirectory(tmp.path()).empty());
}

TEST(CreateJunction, TargetLengthLimit) {
  TempDir tmp;
  const std::wstring too_long = L"c:\\" + std::wstring(4087, L'a');  // 4090 characters
  std::wstring error;
  EXPECT_EQ(CreateJunction(tmp.path() + L"\\j", L"\\\\?\\" + too_long, &error),
            JUNCTION_TARGET_TOO_LONG);
  EXPECT_EQ(error, kFile + L"266): CreateJunction(" + too_long + L"): target path is too long");
  EXPECT_TRUE(wharf::testing::ListDirectory(tmp.path()).empty());

  // 4089 characters pass the check and reach the system.
  error.clear();
  const int result = CreateJunction(tmp.path() + L"\\j", too_long.substr(0, 4089), &error);
  EXPECT_NE(result, JUNCTION_TARGET_TOO_LONG);
  EXPECT_EQ(error.find(L"target path is too long"), std::wstring::npos);
}

TEST(CreateJunction, OccupiedMissingAndRefused) {
  TempDir tmp;
  const std::wstring file = tmp.Write(L"file", "x");
  const std::wstring dir = tmp.Make(L"dir");
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring error = L"unset";
  EXPECT_EQ(CreateJunction(file, tmp.path(), &error), JUNCTION_NAME_OCCUPIED);
  EXPECT_EQ(CreateJunction(dir, tmp.path(), &error), JUNCTION_NAME_OCCUPIED);
  EXPECT_EQ(CreateJunction(tmp.path() + L"\\no\\such\\j", tmp.path(), &error),
            JUNCTION_PATH_NOT_FOUND);
  EXPECT_EQ(error, L"unset");

  // Wine refuses to set the reparse point; the new directory stays behind.
  const std::wstring name = tmp.path() + L"\\j";
  const int result = CreateJunction(name, dir, &error);
  if (result == JUNCTION_IN_PLACE) GTEST_SKIP() << "junctions work here";
  EXPECT_EQ(result, JUNCTION_FAILED);
  EXPECT_EQ(error.rfind(kFile + L"450): DeviceIoControl(\\\\?\\" + name + L"): ", 0), 0u) << error;
  EXPECT_NE(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(CreateJunction(name, dir, nullptr), JUNCTION_NAME_OCCUPIED);
}

TEST(GetLongPath, ExpandsAndReports) {
  TempDir tmp;
  tmp.Write(L"Some Long Name\\f.txt", "x");
  std::wstring result = L"old";
  EXPECT_EQ(GetLongPath((tmp.path() + L"\\Some Long Name\\f.txt").c_str(), &result), L"");
  EXPECT_EQ(result, L"\\\\?\\" + tmp.path() + L"\\Some Long Name\\f.txt");

  result = L"old";
  EXPECT_EQ(GetLongPath(L"relative\\x", &result),
            kFile + L"173): GetLongPath(relative\\x): expected an absolute Windows path");
  EXPECT_EQ(result, L"old");
}

TEST(GetLongPath, ReportsAMissingPath) {
  TempDir tmp;
  std::wstring result = L"old";
  const std::wstring missing = tmp.path() + L"\\missing";
  const std::wstring error = GetLongPath(missing.c_str(), &result);
  if (error.empty()) GTEST_SKIP() << "Wine expands names that do not exist";
  EXPECT_EQ(error.rfind(kFile + L"181): GetLongPathNameW(" + missing + L"): ", 0), 0u) << error;
  EXPECT_GT(error.size(), (kFile + L"181): GetLongPathNameW(" + missing + L"): ").size());
  EXPECT_EQ(result, L"old");
}

}  // namespace
}  // namespace cobalt_util
