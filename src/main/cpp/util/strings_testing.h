// Test seams of the string conversions: the system calls, as parameters.
#ifndef COBALT_UTIL_STRINGS_TESTING_H_
#define COBALT_UTIL_STRINGS_TESTING_H_

#include <string>

#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {

using MultiByteToWideCharFn = int(WINAPI*)(UINT, DWORD, LPCCH, int, LPWSTR, int);
using WideCharToMultiByteFn = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int,
                                           LPCCH, LPBOOL);

/// CstringToWstring, converting through `to_wide` instead of the system.
std::wstring CstringToWstringWith(const std::string& narrow, MultiByteToWideCharFn to_wide);
/// WstringToCstring, converting through `to_narrow` instead of the system.
std::string WstringToCstringWith(const std::wstring& wide, WideCharToMultiByteFn to_narrow);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_STRINGS_TESTING_H_
