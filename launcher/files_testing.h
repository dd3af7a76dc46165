// Test seam of the launcher's file helpers: the system call, as a parameter.
#ifndef WHARF_LAUNCHER_FILES_TESTING_H_
#define WHARF_LAUNCHER_FILES_TESTING_H_

#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// GetLongPath's contract: an error message, empty on success.
using GetLongPathFn = WString (*)(const wchar_t* path, WString* result);

/// ExecutableLongPath, asking `get_long_path` instead of the system.
WString ExecutableLongPathWith(const WString& path, GetLongPathFn get_long_path);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_FILES_TESTING_H_
