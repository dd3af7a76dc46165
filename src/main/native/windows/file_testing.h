// Test seams of the native file unit: the system calls it makes, as
// parameters.
#ifndef COBALT_NATIVE_WINDOWS_FILE_TESTING_H_
#define COBALT_NATIVE_WINDOWS_FILE_TESTING_H_

#include <cstdint>
#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// GetLongPathNameW's contract: the length written, or the size needed
/// (with its NUL) when `size` is too small, or 0 with the last error set.
using GetLongPathNameFn = uint32_t (*)(const wchar_t* path, wchar_t* buffer, uint32_t size);

/// GetLongPath, asking `get_long_path_name` instead of the system.
WString GetLongPathWith(const wchar_t* path, WString* result,
                             GetLongPathNameFn get_long_path_name);

/// FSCTL_GET_REPARSE_POINT's contract: the reparse data of the open `handle`
/// into `buffer` (of `size` bytes), its length in `returned`; false with the
/// last error set.
using ReadReparsePointFn = bool (*)(void* handle, uint8_t* buffer, uint32_t size, uint32_t* returned);

/// How the reparse point already at `name` (open as `handle`) compares with
/// `target`: JUNCTION_IN_PLACE, JUNCTION_POINTS_ELSEWHERE, or JUNCTION_FAILED
/// with the message; its data read by `read_reparse_point`.
int CompareExistingJunctionWith(void* handle, const WString& name, const WString& target,
                                WString* error, ReadReparsePointFn read_reparse_point);

}  // namespace cobalt_util

#endif  // COBALT_NATIVE_WINDOWS_FILE_TESTING_H_
