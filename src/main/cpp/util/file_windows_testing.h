// Test seam of the directory helpers: the current-directory call, as a
// parameter.
#ifndef COBALT_UTIL_FILE_WINDOWS_TESTING_H_
#define COBALT_UTIL_FILE_WINDOWS_TESTING_H_

#include <string>

#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

using GetCurrentDirectoryFn = DWORD(WINAPI*)(DWORD, LPWSTR);
/// CurrentDirectoryW, asking `get_current_directory` instead of the system.
WString CurrentDirectoryWith(GetCurrentDirectoryFn get_current_directory);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_FILE_WINDOWS_TESTING_H_
