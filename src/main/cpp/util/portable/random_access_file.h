// A file read at explicit offsets, as the launch-data reader needs one: a
// Windows file (file_io) or a Linux one (tools/launchdata). Portable code.
#ifndef COBALT_UTIL_PORTABLE_RANDOM_ACCESS_FILE_H_
#define COBALT_UTIL_PORTABLE_RANDOM_ACCESS_FILE_H_

#include <cstddef>
#include <cstdint>

namespace cobalt_util {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  /// The file's size in bytes.
  virtual bool Size(uint64_t* size) = 0;
  /// Reads exactly `size` bytes at `offset`.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_RANDOM_ACCESS_FILE_H_
