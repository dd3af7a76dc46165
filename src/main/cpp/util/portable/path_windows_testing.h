// Test support: a PathKey of a path already in its Windows form, which the
// code makes only through MakePathKey. Portable code.
#ifndef COBALT_UTIL_PORTABLE_PATH_WINDOWS_TESTING_H_
#define COBALT_UTIL_PORTABLE_PATH_WINDOWS_TESTING_H_

#include <utility>

#include "src/main/cpp/util/portable/path_windows.h"

namespace cobalt_util {

struct PathKeyTesting {
  static PathKey OfWindowsForm(WString windows_form) {
    PathKey key;
    key.text_ = LowercaseAscii(std::move(windows_form));
    return key;
  }
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_PATH_WINDOWS_TESTING_H_
