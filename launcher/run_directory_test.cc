#include "launcher/run_directory.h"

#include <gtest/gtest.h>

#include "launcher/files.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

using testing::ListDirectory;
using testing::PathExists;

// What the code under test writes to standard error while `body` runs.
template <typename Body>
String StandardErrorOf(const testing::TempDir& tmp, Body body) {
  const WString path(tmp.path() + L"\\stderr");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, file);
  body();
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(file);
  const String text(testing::ReadFileBytes(path));
  DeleteFileW(path.c_str());
  return text;
}

TEST(RunDirectory, MadeWithItsLockAndGoneWithItAfterAReset) {
  const testing::TempDir tmp;
  const WString base(tmp.path() + L"\\app.exe.j");
  for (bool explicit_reset : {true, false}) {
    WString dir;
    const String err = StandardErrorOf(tmp, [&] {
      RunDirectory run;
      ASSERT_TRUE(run.Make(base));
      dir = run.path();
      EXPECT_EQ(dir.rfind(base + L"\\", 0), 0u);
      const WString name(dir.substr(base.size() + 1));
      EXPECT_EQ(ListDirectory(base), (std::vector<std::wstring>{name.c_str(), (name + L".lock").c_str()}));
      testing::WriteFileBytes(dir + L"\\classpath.jar", "PK");
      CreateDirectoryW((dir + L"\\0").c_str(), nullptr);  // a junction as Wine leaves it half made
      if (explicit_reset) {
        run.Reset();
        EXPECT_EQ(run.path(), L"");
        run.Reset();  // nothing held: nothing to do
      }
    });
    EXPECT_EQ(err, "") << explicit_reset;
    EXPECT_FALSE(PathExists(dir)) << explicit_reset;
    EXPECT_FALSE(PathExists(dir + L".lock")) << explicit_reset;
    EXPECT_FALSE(PathExists(base)) << explicit_reset;
  }
}

TEST(RunDirectory, AHeldLockCanBeNeitherDeletedNorTaken) {
  const testing::TempDir tmp;
  const WString lock(tmp.path() + L"\\run.lock");
  const AbsolutePath lock_path = AbsolutePathOrExit(lock);
  cobalt_util::ScopedFileHandle held = cobalt_util::CreateLockFile(lock_path);
  ASSERT_TRUE(held.valid());
  EXPECT_FALSE(DeleteFileW(lock.c_str()));
  EXPECT_FALSE(cobalt_util::CreateLockFile(lock_path).valid());
  held.reset();
  EXPECT_TRUE(DeleteFileW(lock.c_str()));
  EXPECT_TRUE(cobalt_util::CreateLockFile(lock_path).valid());
}

}  // namespace
}  // namespace wharf::launcher
