// The launcher's process entry and its own file name.
#ifndef WHARF_LAUNCHER_ENTRY_H_
#define WHARF_LAUNCHER_ENTRY_H_

#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// The full path of the running executable; the process ends on failure.
WString ExecutableFileName();

/// Which executable runs: the console launcher, or the windowed one
/// (launcherw.exe), which may have no console and no standard handles.
enum class Subsystem { kConsole, kWindowed };

/// Everything wmain does; returns the process exit status.
int LauncherMain(int argc, wchar_t** argv, Subsystem subsystem = Subsystem::kConsole);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_ENTRY_H_
