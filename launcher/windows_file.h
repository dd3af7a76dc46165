// A Windows file handle read at explicit offsets.
#ifndef WHARF_LAUNCHER_WINDOWS_FILE_H_
#define WHARF_LAUNCHER_WINDOWS_FILE_H_

#include "launcher/portable/launch_data.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {

/// Reads through a handle it does not own.
class WindowsRandomAccessFile : public RandomAccessFile {
 public:
  explicit WindowsRandomAccessFile(HANDLE handle) : handle_(handle) {}
  bool Size(uint64_t* size) override;
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override;

 private:
  HANDLE handle_;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_WINDOWS_FILE_H_
