// Test seam: replace the system's UTF-8 conversion calls.
#ifndef COBALT_UTIL_STRINGS_TESTING_H_
#define COBALT_UTIL_STRINGS_TESTING_H_

#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {

using MultiByteToWideCharFn = int(WINAPI*)(UINT, DWORD, LPCCH, int, LPWSTR, int);
using WideCharToMultiByteFn = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int,
                                           LPCCH, LPBOOL);

/// Makes CstringToWstring call `fn` (nullptr restores the system call).
void SetMultiByteToWideCharForTesting(MultiByteToWideCharFn fn);
/// Makes WstringToCstring call `fn` (nullptr restores the system call).
void SetWideCharToMultiByteForTesting(WideCharToMultiByteFn fn);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_STRINGS_TESTING_H_
