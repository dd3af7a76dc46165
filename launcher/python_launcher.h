// Runs a Python target: the interpreter with the main file and the user's
// arguments.
#ifndef WHARF_LAUNCHER_PYTHON_LAUNCHER_H_
#define WHARF_LAUNCHER_PYTHON_LAUNCHER_H_

#include "launcher/launcher.h"

namespace wharf::launcher {

class PythonBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  /// Starts the interpreter and returns its exit code.
  ExitCode RunTarget() override;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PYTHON_LAUNCHER_H_
