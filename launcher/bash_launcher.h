// Runs a shell-script target through "bash -c".
#ifndef WHARF_LAUNCHER_BASH_LAUNCHER_H_
#define WHARF_LAUNCHER_BASH_LAUNCHER_H_

#include "launcher/launcher.h"

namespace wharf::launcher {

class BashBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  /// Starts bash with the script and returns its exit code.
  ExitCode RunTarget() override;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_BASH_LAUNCHER_H_
