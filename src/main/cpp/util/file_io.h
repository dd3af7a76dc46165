// Files: opened for reading, mapped whole, read at offsets, written whole,
// and lock files, as the launcher and launchdata.exe use them. Every handle
// and view is owned. (Directories are file_windows.h, junctions and long
// paths src/main/native/windows/file.h.)
#ifndef COBALT_UTIL_FILE_IO_H_
#define COBALT_UTIL_FILE_IO_H_

#include <cstddef>

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/random_access_file.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/zstring_view.h"

namespace cobalt_util {

/// Opens an existing file (absolute or as the system takes it) for reading,
/// sharing it with every other use: the running executable, a MANIFEST an
/// editor holds. Invalid on failure, with GetLastError() set.
ScopedFileHandle OpenForReading(ZWStringView path, bool sequential = false);

/// Writes all of `size` bytes to `handle`; false with GetLastError() set.
bool WriteAll(HANDLE handle, const char* data, size_t size);

/// Writes `bytes` as the file at `path` (as the system takes it: launchdata
/// passes a user's path, the launcher an AbsolutePath), whole or not at all: into
/// a new file beside it first, then renamed into place, replacing an older
/// file of that name; `durable` also waits for the disk. False with
/// GetLastError() set to the failure's code, and nothing left behind.
bool WriteFileWhole(ZWStringView path, std::string_view bytes, bool durable = false);

/// Creates `path` as a lock: a new file, held open without delete sharing,
/// so that it cannot be deleted while its owner lives. Invalid if it exists
/// or cannot be made.
ScopedFileHandle CreateLockFile(const AbsolutePath& path);

/// A file read at offsets, through a handle it owns.
class WindowsFile : public RandomAccessFile {
 public:
  explicit WindowsFile(ScopedFileHandle handle) : handle_(std::move(handle)) {}
  bool Size(uint64_t* size) override;
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override;

 private:
  ScopedFileHandle handle_;
};

/// A read-only view of a whole file, unmapped when it goes.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  /// Maps the file at `path`; false if it cannot be opened or mapped. An
  /// empty file maps to no bytes.
  bool Open(const AbsolutePath& path);
  const char* data() const { return view_; }
  size_t size() const { return size_; }

 private:
  const char* view_ = nullptr;
  size_t size_ = 0;
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_FILE_IO_H_
