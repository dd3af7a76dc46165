// The launcher's entry: read this copy's launch data, pick the launcher for
// its binary type, run the target and exit with the target's exit code.
#include <memory>
#include <string>

#include "launcher/bash_launcher.h"
#include "launcher/entry.h"
#include "launcher/java_launcher.h"
#include "launcher/launch_info.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "launcher/python_launcher.h"

namespace wharf::launcher {
int LauncherMain(int argc, wchar_t** argv) {
  const std::wstring own_path = ExecutableLongPath(ExecutableFileName());
  LaunchInfoMap launch_info;
  if (!LoadLaunchData(own_path, &launch_info)) {
    FatalLauncherError(L"Failed to parse launch info.");
  }
  const auto type = launch_info.find("binary_type");
  if (type == launch_info.end()) {
    FatalLauncherError(L"Cannot find key \"%hs\" from launch data.", "binary_type");
  }
  std::unique_ptr<BinaryLauncherBase> launcher;
  if (type->second == L"Python") {
    launcher = std::make_unique<PythonBinaryLauncher>(launch_info, own_path, argc, argv);
  } else if (type->second == L"Bash") {
    launcher = std::make_unique<BashBinaryLauncher>(launch_info, own_path, argc, argv);
  } else if (type->second == L"Java") {
    launcher = std::make_unique<JavaBinaryLauncher>(launch_info, own_path, argc, argv);
  } else {
    FatalLauncherError(L"Unknown binary type, cannot launch anything.");
  }
  const ExitCode result = launcher->RunTarget();
  launcher.reset();
  return static_cast<int>(result);
}

}  // namespace wharf::launcher

int wmain(int argc, wchar_t** argv) { return wharf::launcher::LauncherMain(argc, argv); }
