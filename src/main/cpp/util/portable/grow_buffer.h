// The one grow-and-retry loop for Windows calls that fill a caller's buffer.
#ifndef COBALT_UTIL_PORTABLE_GROW_BUFFER_H_
#define COBALT_UTIL_PORTABLE_GROW_BUFFER_H_

#include <cstdint>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// Calls `fill(buffer, capacity)`, which returns 0 on failure, the length of
/// the text (below capacity) on success, or the capacity it needs. Grows and
/// retries until the text fits; on success `out` holds exactly the text.
/// `String` is WString or String.
template <typename String, typename Fill>
bool FillWithRetry(uint32_t initial_capacity, Fill fill, String* out) {
  String buffer(initial_capacity, typename String::value_type());
  for (int attempt = 0; attempt < 8; ++attempt) {
    const uint32_t capacity = static_cast<uint32_t>(buffer.size());
    const uint32_t n = fill(&buffer[0], capacity);
    if (n == 0) return false;
    if (n < capacity) {
      buffer.resize(n);
      *out = std::move(buffer);
      return true;
    }
    buffer.assign(n, typename String::value_type());
  }
  return false;
}

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_GROW_BUFFER_H_
