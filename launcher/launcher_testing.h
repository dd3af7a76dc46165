// What tests see inside the launcher base.
#ifndef WHARF_LAUNCHER_LAUNCHER_TESTING_H_
#define WHARF_LAUNCHER_LAUNCHER_TESTING_H_

#include "launcher/launcher.h"

namespace wharf::launcher {

struct BinaryLauncherBaseTesting {
  /// The map the launcher loaded its MANIFEST into.
  static const RunfileMap& RunfileMapOf(const BinaryLauncherBase& launcher) { return launcher.runfile_map; }
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_TESTING_H_
