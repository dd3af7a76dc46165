// The launcher's process entry and its own file name.
#ifndef WHARF_LAUNCHER_ENTRY_H_
#define WHARF_LAUNCHER_ENTRY_H_

#include <string>

namespace wharf::launcher {

/// The full path of the running executable; the process ends on failure.
std::wstring ExecutableFileName();

/// Everything wmain does; returns the process exit status.
int LauncherMain(int argc, wchar_t** argv);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_ENTRY_H_
