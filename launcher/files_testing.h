// Test seam of the launcher's file helpers: the system call, as a parameter.
#ifndef WHARF_LAUNCHER_FILES_TESTING_H_
#define WHARF_LAUNCHER_FILES_TESTING_H_

#include <string>

namespace wharf::launcher {

/// GetLongPath's contract: an error message, empty on success.
using GetLongPathFn = std::wstring (*)(const wchar_t* path, std::wstring* result);

/// ExecutableLongPath, asking `get_long_path` instead of the system.
std::wstring ExecutableLongPathWith(const std::wstring& path, GetLongPathFn get_long_path);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_FILES_TESTING_H_
