// Reading little-endian fields from bytes, for the test readers of file
// formats. Portable code.
#ifndef WHARF_TEST_LITTLE_ENDIAN_H_
#define WHARF_TEST_LITTLE_ENDIAN_H_

#include <cstdint>
#include <string>

namespace wharf::testing {

/// The `bytes`-byte little-endian number at `at` (1 to 4 bytes).
inline uint32_t LittleEndianAt(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace wharf::testing

#endif  // WHARF_TEST_LITTLE_ENDIAN_H_
