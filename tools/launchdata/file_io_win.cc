#include "tools/launchdata/file_io.h"

#include "launcher/windows_file.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launchdata {
namespace {

using cobalt_util::ScopedFileHandle;

std::wstring Wide(const std::string& utf8) { return cobalt_util::Utf8ToWide(utf8); }

std::string LastError(const std::string& what, const std::string& path) {
  std::wstring message = cobalt_util::FormatWindowsError(::GetLastError());
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
  return what + " " + path + ": " + cobalt_util::WideToUtf8(message);
}

bool WriteAll(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Owns the handle that it reads through.
class HandleFile : public launcher::WindowsRandomAccessFile {
 public:
  explicit HandleFile(HANDLE h) : WindowsRandomAccessFile(h), owner_(h) {}

 private:
  ScopedFileHandle owner_;
};

HANDLE OpenForReading(const std::string& path) {
  return ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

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
    if (n == 0) return true;
    bytes->append(buffer, n);
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  ScopedFileHandle fa(OpenForReading(a));
  ScopedFileHandle fb(OpenForReading(b));
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return fa.valid() && fb.valid() && ::GetFileInformationByHandle(fa.get(), &ia) &&
         ::GetFileInformationByHandle(fb.get(), &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, uint32_t,
                         std::string* error) {
  const std::wstring target = Wide(path);
  std::wstring temp;
  ScopedFileHandle file;
  for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temp = target + L".tmp-" + cobalt_util::DecimalWide(::GetCurrentProcessId()) + L"-" +
           cobalt_util::DecimalWide(attempt);
    file.reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  if (!file.valid()) {
    *error = LastError("cannot create a file beside", path);
    return false;
  }
  const bool written = WriteAll(file.get(), bytes.data(), bytes.size()) &&
                       ::FlushFileBuffers(file.get()) && ::CloseHandle(file.release());
  if (written && ::MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  *error = LastError("cannot write", path);
  file.reset();
  ::DeleteFileW(temp.c_str());
  return false;
}

std::unique_ptr<launcher::RandomAccessFile> OpenRandomAccess(const std::string& path,
                                                            std::string* error) {
  HANDLE h = OpenForReading(path);
  if (h == INVALID_HANDLE_VALUE) {
    *error = LastError("cannot open", path);
    return nullptr;
  }
  return std::make_unique<HandleFile>(h);
}

bool WriteStdout(const std::string& bytes) {
  return WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size());
}

void WriteStderr(const std::string& text) {
  WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
}

}  // namespace wharf::launchdata
