// The launcher's process entry: everything happens in LauncherMain.
#include "launcher/entry.h"

int wmain(int argc, wchar_t** argv) { return wharf::launcher::LauncherMain(argc, argv); }
