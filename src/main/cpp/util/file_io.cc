/*
 * Opens, reads, maps and writes files through Win32, telling of failure by false or an invalid
 * handle. WriteAll and WindowsFile::ReadAt loop over partial transfers, in pieces a 32-bit count
 * can hold. WriteFileWhole fills a temporary file through WriteAll and renames it over the target,
 * so the target's name never stands for a half-written file. MappedFile::Open starts from
 * OpenForReading and keeps only the view.
 */
#include "src/main/cpp/util/file_io.h"

#include <algorithm>

#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

ScopedFileHandle OpenForReading(ZWStringView path, bool sequential) {
  return ScopedFileHandle(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, sequential ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
}

bool WriteAll(HANDLE handle, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) return false;
    // Without this a success that wrote nothing would repeat forever.
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool WriteFileWhole(ZWStringView path, std::string_view bytes, bool durable) {
  // A name of this process's own beside the target: one a killed writer left
  // behind is skipped, not reused.
  // The name is cut (never inside a surrogate pair) where the suffix would
  // take the last component past the 255 units a name may have, so that
  // every name that fits gets a temporary one.
  constexpr size_t kLongestSuffix = 18;  // ".tmp-4294967295-99"
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0: the whole path is the
  // component.
  const size_t component = path.size() - (path.view().find_last_of(L"\\/") + 1);
  size_t keep = path.size();
  if (component + kLongestSuffix > 255) {
    // A component of 250 units loses 250 + 18 - 255 = 13, and the 237 left plus the longest suffix
    // make exactly 255.
    keep -= component + kLongestSuffix - 255;
    // The first unit cut off is a low surrogate, so its high half, now last, has to go too.
    if (path.c_str()[keep] >= 0xDC00 && path.c_str()[keep] <= 0xDFFF) --keep;
  }
  WString temporary;
  ScopedFileHandle file;
  for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = path.view().substr(0, keep) + std::wstring_view(L".tmp-") + DecimalWide(::GetCurrentProcessId()) + L"-" + DecimalWide(attempt);
    file.reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a name already taken is worth another number; other errors would repeat.
    if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!file.valid()) return false;
  DWORD error = ERROR_SUCCESS;
  // The order matters: the flush needs the open handle, and the rename needs it closed, as the
  // file was opened without sharing. release() gives the handle up, so that it is not closed a
  // second time.
  if (!WriteAll(file.get(), bytes.data(), bytes.size()) || (durable && !::FlushFileBuffers(file.get())) ||
      !::CloseHandle(file.release())) {
    error = ::GetLastError();
  }
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (error == ERROR_SUCCESS && !::MoveFileExW(temporary.c_str(), path.c_str(), flags)) error = ::GetLastError();
  if (error == ERROR_SUCCESS) return true;
  // After a failed write or flush the handle is still open and would block the deletion. The code
  // saved in error outlives what these calls set.
  file.reset();
  ::DeleteFileW(temporary.c_str());
  ::SetLastError(error);
  return false;
}

ScopedFileHandle CreateLockFile(const AbsolutePath& path) {
  return ScopedFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WindowsFile::Size(uint64_t* size) {
  LARGE_INTEGER li;
  if (!::GetFileSizeEx(handle_.get(), &li)) return false;
  *size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

bool WindowsFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  char* out = static_cast<char*>(buffer);
  while (size > 0) {
    OVERLAPPED at = {};
    // The offset travels in two halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD read = 0;
    // Reaching the end of the file before `size` bytes is a failure, though the buffer may be
    // partly filled by then.
    if (!::ReadFile(handle_.get(), out, chunk, &read, &at) || read == 0) return false;
    out += read;
    offset += read;
    size -= read;
  }
  return true;
}

MappedFile::~MappedFile() {
  if (view_ != nullptr) ::UnmapViewOfFile(view_);
}

bool MappedFile::Open(const AbsolutePath& path) {
  ScopedFileHandle file = OpenForReading(path, /*sequential=*/true);
  LARGE_INTEGER size;
  if (!file.valid() || !::GetFileSizeEx(file.get(), &size)) return false;
  size_ = static_cast<size_t>(size.QuadPart);
  // CreateFileMappingW refuses an empty file, so this succeeds early with data() null and size()
  // 0.
  if (size_ == 0) return true;  // nothing to map
  ScopedKernelHandle mapping(::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.valid()) return false;
  // The view keeps the file's bytes readable after both handles close.
  view_ = static_cast<const char*>(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  return view_ != nullptr;
}

}  // namespace cobalt_util
