#include "launcher/java_launcher.h"

#include "launcher/messages.h"

namespace wharf::launcher {

ExitCode JavaBinaryLauncher::RunTarget() {
  FatalLauncherError(L"Java targets are not available in this launcher yet.");
}

}  // namespace wharf::launcher
