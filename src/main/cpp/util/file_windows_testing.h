// Test seam: replace the system's current-directory call.
#ifndef COBALT_UTIL_FILE_WINDOWS_TESTING_H_
#define COBALT_UTIL_FILE_WINDOWS_TESTING_H_

#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {

using GetCurrentDirectoryFn = DWORD(WINAPI*)(DWORD, LPWSTR);
/// Makes CurrentDirectoryW call `fn` (nullptr restores the system call).
void SetGetCurrentDirectoryForTesting(GetCurrentDirectoryFn fn);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_FILE_WINDOWS_TESTING_H_
