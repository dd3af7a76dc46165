// The windowed launcher's process entry (launcherw.exe, linked for the GUI
// subsystem): the same launcher, with no console of its own.
#include "launcher/entry.h"

int wmain(int argc, wchar_t** argv) {
  return wharf::launcher::LauncherMain(argc, argv, wharf::launcher::Subsystem::kWindowed);
}
