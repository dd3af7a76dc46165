/*
 * Takes the process from its own executable path to a running target and back to an exit status.
 * The path is found first, because the launch data is loaded by it and the launchers are built
 * with it. The binary type in that data then picks the launcher, whose RunTarget supplies the
 * status. A failure before that point ends the process through FatalLauncherError, so later steps
 * need no error paths.
 */
#include "launcher/entry.h"
#include "launcher/portable/names.h"

#include <memory>
#include <vector>

#include "launcher/bash_launcher.h"
#include "launcher/entry_testing.h"
#include "launcher/java_launcher.h"
#include "launcher/launch_data_file.h"
#include "launcher/files.h"
#include "launcher/messages.h"
#include "launcher/python_launcher.h"
#include "launcher/windowed.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// A null module means the executable of the current process. The wrapper gives the system call the
// plain signature that ModuleFileNameFn asks for.
unsigned long SystemModuleFileName(wchar_t* buffer, unsigned long size) {
  return ::GetModuleFileNameW(nullptr, buffer, size);
}

}  // namespace

WString ExecutableFileName() { return ExecutableFileNameWith(SystemModuleFileName); }

WString ExecutableFileNameWith(ModuleFileNameFn module_file_name) {
  constexpr unsigned long kSize = 32768;
  std::vector<wchar_t> buffer(kSize);
  const unsigned long n = module_file_name(buffer.data(), kSize);
  // Zero means the call failed. A name that does not fit is cut and reported as the full buffer
  // size, so 32768 is refused too and the longest accepted name has 32767 characters.
  if (n == 0 || n >= kSize) FatalLauncherError("Failed to obtain executable filename");
  return WString(buffer.data(), n);
}

int LauncherMain(int argc, wchar_t** argv, Subsystem subsystem) {
  // Comes before the first step that can fail, when the executable's name is not yet known; the
  // second call repeats it with that name.
  if (subsystem == Subsystem::kWindowed) ShowUnwrittenTextInAMessageBox(L"launcher");
  const WString own_path = ExecutableLongPath(ExecutableFileName());
  if (subsystem == Subsystem::kWindowed) ShowUnwrittenTextInAMessageBox(LastComponentOf(own_path));
  LaunchInfoMap launch_info;
  if (!LoadLaunchData(own_path, &launch_info)) {
    FatalLauncherError("Failed to parse launch info.");
  }
  const auto type = launch_info.find(kBinaryType);
  if (type == launch_info.end()) {
    FatalLauncherError("Cannot find key \"%s\" from launch data.", kBinaryType);
  }
  std::unique_ptr<BinaryLauncherBase> launcher;
  if (type->second == "Python") {
    launcher = std::make_unique<PythonBinaryLauncher>(launch_info, own_path, argc, argv);
  } else if (type->second == "Bash") {
    launcher = std::make_unique<BashBinaryLauncher>(launch_info, own_path, argc, argv);
  } else if (type->second == "Java") {
    launcher = std::make_unique<JavaBinaryLauncher>(launch_info, own_path, argc, argv);
  } else {
    FatalLauncherError("Unknown binary type, cannot launch anything.");
  }
  const ExitCode result = launcher->RunTarget();
  // The result is already held in a local, so the launcher can be destroyed before the status is
  // returned.
  launcher.reset();
  return static_cast<int>(result);
}

}  // namespace wharf::launcher
