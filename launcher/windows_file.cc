/*
 * Reads a borrowed file handle at explicit offsets, looping until the whole range is in the buffer
 * or a read fails.
 */
#include "launcher/windows_file.h"

namespace wharf::launcher {

bool WindowsRandomAccessFile::Size(uint64_t* size) {
  LARGE_INTEGER li;
  if (!::GetFileSizeEx(handle_, &li)) return false;
  *size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

bool WindowsRandomAccessFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  char* out = static_cast<char*>(buffer);
  while (size > 0) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD read = 0;
    // A read of zero bytes means the file ended early, so a range reaching past the end fails.
    if (!::ReadFile(handle_, out, chunk, &read, &at) || read == 0) return false;
    out += read;
    offset += read;
    size -= read;
  }
  return true;
}

}  // namespace wharf::launcher
