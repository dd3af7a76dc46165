/*
 * Does the same file work through Win32 handles, turning UTF-8 paths to UTF-16 on the way in and
 * system messages back to UTF-8 on the way out. Handles sit in ScopedFileHandle, and both readers
 * accept only what GetFileType calls a disk file. Error texts come from the thread's last error,
 * so it has to be read, or saved, before another call replaces it.
 */
#include "tools/launchdata/file_io.h"

#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launchdata {
using cobalt_util::WString;
namespace {

using cobalt_util::ScopedFileHandle;

WString Wide(const std::string& utf8) { return cobalt_util::Utf8ToWide(utf8); }

// System messages end in a line break; it is trimmed so that the text stays on one line.
std::string LastError(const std::string& what, const std::string& path) {
  WString message = cobalt_util::FormatWindowsError(::GetLastError());
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
  return what + " " + path + ": " + std::string(cobalt_util::WideToUtf8(message));
}

ScopedFileHandle OpenForReading(const std::string& path) { return cobalt_util::OpenForReading(Wide(path)); }

}  // namespace

// Sets the mode to 0 on every path, as there are no permission bits to report. Bytes are appended
// to what the string already holds, and stay there if a later read fails.
bool ReadWholeFile(const std::string& path, std::string* bytes, uint32_t* mode,
                   std::string* error) {
  *mode = 0;
  ScopedFileHandle file(OpenForReading(path));
  if (!file.valid()) {
    *error = LastError("cannot open", path);
    return false;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    *error = path + " is not a regular file";
    return false;
  }
  char buffer[1 << 16];
  DWORD n = 0;
  while (true) {
    if (!::ReadFile(file.get(), buffer, sizeof(buffer), &n, nullptr)) {
      *error = LastError("cannot read", path);
      return false;
    }
    // A read that succeeds with 0 bytes marks the end of the file.
    if (n == 0) return true;
    bytes->append(buffer, n);
  }
}

// Two files are the same if the volume serial number and both halves of the 64-bit file index
// agree. Both handles stay open during the comparison, so neither index can pass to another file.
// The && order keeps `ia` and `ib` from being read before they are filled.
bool SameFile(const std::string& a, const std::string& b) {
  ScopedFileHandle fa(OpenForReading(a));
  ScopedFileHandle fb(OpenForReading(b));
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return fa.valid() && fb.valid() && ::GetFileInformationByHandle(fa.get(), &ia) &&
         ::GetFileInformationByHandle(fb.get(), &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// The mode parameter has no name because it is not used here.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, uint32_t,
                         std::string* error) {
  if (cobalt_util::WriteFileWhole(Wide(path), bytes, /*durable=*/true)) return true;
  *error = LastError("cannot write", path);
  return false;
}

std::unique_ptr<cobalt_util::RandomAccessFile> OpenRandomAccess(const std::string& path,
                                                            std::string* error) {
  ScopedFileHandle file = OpenForReading(path);
  if (!file.valid()) {
    // Saved because GetFileAttributesW may replace the last error; it is put back before LastError
    // reads it.
    const DWORD code = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a directory.
    const bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    ::SetLastError(code);
    *error = directory ? path + " is a directory" : LastError("cannot open", path);
    return nullptr;
  }
  // A pipe or a device has no end to read a trailer before.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    *error = path + " is not a regular file";
    return nullptr;
  }
  // The handle moves into the returned object, so `file` no longer closes it at the end of this
  // function.
  return std::make_unique<cobalt_util::WindowsFile>(std::move(file));
}

bool WriteStdout(const std::string& bytes) {
  // Uses the raw handle and not a C stream, whose text mode would turn "\n" into "\r\n".
  return cobalt_util::WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size());
}

void WriteStderr(const std::string& text) {
  cobalt_util::WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
}

}  // namespace wharf::launchdata
