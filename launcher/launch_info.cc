/*
 * Loads launch data from the end of a file into a hash map, supplying the two ends that the
 * portable reader and parser need. WindowsFile gives ReadLaunchBlock positioned reads through a
 * Windows handle, and MapSink stores what the parser finds, widening the values but not the keys.
 * Errors from either stage end in Report, whose false becomes the caller's result.
 */
#include "launcher/launch_info.h"

#include "launcher/launch_data.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

// Borrows the handle and never closes it: the owner must outlive this object.
class WindowsFile : public RandomAccessFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  bool Size(uint64_t* size) override {
    LARGE_INTEGER li;
    if (!::GetFileSizeEx(handle_, &li)) return false;
    *size = static_cast<uint64_t>(li.QuadPart);
    return true;
  }
  // Fills the whole buffer or fails; a failure may leave it partly written. ReadFile counts in 32
  // bits and may return less than asked, hence the loop: 2.5 GiB takes at least three calls, of up
  // to 1, 1 and 0.5 GiB.
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    char* out = static_cast<char*>(buffer);
    while (size > 0) {
      // Carries the position of this read, split into 32-bit halves: offset 0x100000010 becomes
      // OffsetHigh 1 and Offset 0x10.
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD read = 0;
      // A read of 0 bytes means the end of the file; without this test the loop would not end.
      if (!::ReadFile(handle_, out, chunk, &read, &at) || read == 0) return false;
      out += read;
      offset += read;
      size -= read;
    }
    return true;
  }

 private:
  HANDLE handle_;
};

class MapSink : public LaunchEntrySink {
 public:
  explicit MapSink(LaunchInfoMap* map) : map_(map) {}
  bool Contains(std::string_view key) const override {
    return map_->count(std::string(key)) != 0;
  }
  void Add(std::string_view key, std::string_view value) override {
    map_->emplace(std::string(key), cobalt_util::CstringToWstring(std::string(value)));
  }

 private:
  LaunchInfoMap* map_;
};

bool Report(const LaunchDataError& error) {
  ReportLauncherError(LaunchDataErrorFormat(error.kind), error.argument.c_str(),
                      error.argument2.c_str());
  return false;
}

}  // namespace

bool ParseLaunchEntries(LaunchInfoMap* map, const char* bytes, size_t n) {
  MapSink sink(map);
  LaunchDataError error;
  return ParseLaunchEntries(bytes, n, &sink, &error) || Report(error);
}

bool LoadLaunchData(const std::wstring& path, LaunchInfoMap* map) {
  const std::wstring absolute = AbsolutePathOrExit(path);
  // The running executable is open already, so no sharing restriction.
  cobalt_util::ScopedFileHandle file(::CreateFileW(
      absolute.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LaunchDataError error;
  if (!file.valid()) {
    error.kind = LaunchDataError::kCannotOpen;
    return Report(error);
  }
  WindowsFile reader(file.get());
  std::string block;
  if (!ReadLaunchBlock(&reader, &block, &error)) return Report(error);
  return ParseLaunchEntries(map, block.data(), block.size());
}

}  // namespace wharf::launcher
