#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <set>

#include "launcher/launcher_testing.h"
#include "launcher/portable/runfile_map_testing.h"
#include "src/main/cpp/util/windows_h.h"
#include "test/harness.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

struct NoTarget : BinaryLauncherBase {
  using BinaryLauncherBase::BinaryLauncherBase;
  ExitCode RunTarget() override { return 0; }
};

TEST(BinaryLauncherBase, EachLoadHashesTheManifestUnderAKeyOfItsOwn) {
  // A MANIFEST written against a known key would pile its paths into one
  // slot: the key a launcher hands its map must come from its random source.
  const testing::TempDir tmp;
  const WString manifest(tmp.Write(L"MANIFEST", "ws/a c:\\a\n"));
  SetEnvironmentVariableW(L"RUNFILES_MANIFEST_FILE", manifest.c_str());
  const LaunchInfoMap info = {{"workspace_name", "ws"}, {"symlink_runfiles_enabled", "0"}};
  wchar_t name[] = L"app.exe";
  wchar_t* argv[] = {name};
  std::set<uint64_t> keys;
  for (int i = 0; i < 4; ++i) {
    const NoTarget launcher(info, WString(tmp.path() + L"\\app.exe"), 1, argv);
    keys.insert(RunfileMapTesting::HashKey(BinaryLauncherBaseTesting::RunfileMapOf(launcher)));
  }
  SetEnvironmentVariableW(L"RUNFILES_MANIFEST_FILE", nullptr);
  EXPECT_EQ(keys.size(), 4u);
}

}  // namespace
}  // namespace wharf::launcher
