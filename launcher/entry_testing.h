// Test seam of the entry: the system call that names the executable, as a
// parameter.
#ifndef WHARF_LAUNCHER_ENTRY_TESTING_H_
#define WHARF_LAUNCHER_ENTRY_TESTING_H_

#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// GetModuleFileNameW's contract for the running executable.
using ModuleFileNameFn = unsigned long (*)(wchar_t* buffer, unsigned long size);

/// ExecutableFileName, asking `module_file_name` instead of the system.
WString ExecutableFileNameWith(ModuleFileNameFn module_file_name);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_ENTRY_TESTING_H_
