// Directory junctions and long path names: the native unit whose path and
// line numbers are part of its messages. (Files are
// src/main/cpp/util/file_io.h, directories file_windows.h.)
#ifndef COBALT_NATIVE_WINDOWS_FILE_H_
#define COBALT_NATIVE_WINDOWS_FILE_H_

#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

enum CreateJunctionResult {
  JUNCTION_IN_PLACE = 0,
  JUNCTION_FAILED = 1,
  JUNCTION_TARGET_TOO_LONG = 2,
  JUNCTION_POINTS_ELSEWHERE = 3,
  JUNCTION_NAME_OCCUPIED = 4,
  JUNCTION_SHARING_VIOLATION = 5,
  JUNCTION_PATH_NOT_FOUND = 6,
};

/// Makes (or confirms) a junction at `junction_name` pointing to
/// `junction_target`; results 1 and 2 set `error` when it is given.
int CreateJunction(const WString& junction_name, const WString& junction_target,
                   WString* error);

/// Long form of a clean absolute path, "\\?\"-prefixed, into `result`;
/// returns an error message, empty on success.
WString GetLongPath(const wchar_t* path, WString* result);

}  // namespace cobalt_util

#endif  // COBALT_NATIVE_WINDOWS_FILE_H_
