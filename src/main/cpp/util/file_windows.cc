#include "src/main/cpp/util/file_windows.h"

#include <algorithm>
#include <cwctype>

#include "src/main/cpp/util/file_windows_testing.h"
#include "src/main/cpp/util/portable/grow_buffer.h"
#include "src/main/cpp/util/logging.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {
namespace {

class SystemWorkingDirectory : public WorkingDirectory {
 public:
  std::wstring Get() const override { return CurrentDirectoryW(); }
};

}  // namespace

std::wstring CurrentDirectoryW() { return CurrentDirectoryWith(::GetCurrentDirectoryW); }

std::wstring CurrentDirectoryWith(GetCurrentDirectoryFn get_current_directory) {
  std::wstring dir;
  const bool ok = FillWithRetry(
      260,
      [get_current_directory](wchar_t* buffer, uint32_t size) {
        return static_cast<uint32_t>(get_current_directory(size, buffer));
      },
      &dir);
  if (!ok) {
    LogEntry(MessageLevel::kFatal, 36) << "GetCurrentDirectoryW failed (error "
                                       << static_cast<uint32_t>(::GetLastError()) << ")";
  }
  return LowercaseAscii(std::move(dir));
}


const WorkingDirectory& ProcessWorkingDirectory() {
  // Never destroyed: nothing to register with the exit table.
  static const SystemWorkingDirectory* const kInstance = new SystemWorkingDirectory();
  return *kInstance;
}

bool AsWindowsPath(const std::wstring& path, std::wstring* result, std::string* error) {
  return AsWindowsPath(path, ProcessWorkingDirectory(), result, error);
}

bool MakeAbsoluteWindowsPath(const std::wstring& path, std::wstring* result,
                             std::string* error) {
  return MakeAbsoluteWindowsPath(path, ProcessWorkingDirectory(), result, error);
}

bool FinalPathW(const std::wstring& path, std::wstring* final_path) {
  ScopedFileHandle handle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  std::wstring result;
  if (!handle.valid() || !FillWithRetry(
                             260,
                             [&handle](wchar_t* buffer, uint32_t size) {
                               return static_cast<uint32_t>(::GetFinalPathNameByHandleW(
                                   handle.get(), buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS));
                             },
                             &result)) {
    return false;
  }
  if (result.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    result.erase(2, 6);  // the UNC form: two backslashes, then the server
  } else if (HasNamespacePrefix(result)) {
    result.erase(0, 4);
  }
  *final_path = std::move(result);
  return true;
}

bool MakeNewDirectoryW(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != 0; }

bool MakeDirectoriesW(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring abs;
  std::string error;
  if (!MakeAbsoluteWindowsPath(path, &abs, &error)) {
    LogEntry(MessageLevel::kFatal, 36)
        << "MakeDirectoriesW(" << WstringToCstring(path) << "): " << error;
  }
  if (IsRootPathW(abs)) return true;
  {
    ScopedFileHandle handle(::CreateFileW(
        abs.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (handle.valid() && ::GetFileInformationByHandle(handle.get(), &info) &&
        info.dwFileAttributes != INVALID_FILE_ATTRIBUTES &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return true;
    }
  }
  const std::wstring parent = SplitDirAndBaseW(abs).first;
  if (parent.empty()) {
    LogEntry(MessageLevel::kFatal, 36) << "MakeDirectoriesW(" << WstringToCstring(abs)
                                       << ") could not find dirname: " << LastErrorText();
  }
  if (!MakeDirectoriesW(parent)) return false;
  return ::CreateDirectoryW(abs.c_str(), nullptr) == TRUE;
}

void ForEachDirectoryEntryW(const std::wstring& path, DirectoryEntryConsumerW* consumer) {
  if (path.empty() || IsNullDevicePath(path.c_str())) return;
  std::wstring dir;
  std::string error;
  if (!AsWindowsPath(path, &dir, &error)) {
    LogEntry(MessageLevel::kFatal, 36) << "ForEachDirectoryEntryW(" << WstringToCstring(path)
                                       << "): AsWindowsPath failed: " << error;
  }
  if (!HasNamespacePrefix(dir)) dir.insert(0, L"\\\\?\\");
  dir.push_back(L'\\');
  WIN32_FIND_DATAW data;
  ScopedFindHandle search(::FindFirstFileW((dir + L"*").c_str(), &data));
  if (!search.valid()) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    consumer->OnEntry((dir + name).substr(4), is_directory);
  } while (::FindNextFileW(search.get(), &data));
}

bool ListDirectoryW(const std::wstring& path, std::vector<std::pair<std::wstring, bool>>* entries) {
  WIN32_FIND_DATAW data;
  ScopedFindHandle search(::FindFirstFileExW(WithNamespacePrefix(path + L"\\*").c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search.valid()) return false;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries->emplace_back(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (::FindNextFileW(search.get(), &data));
  return true;
}

void DirectoryTreeWalkerW::OnEntry(const std::wstring& path, bool is_directory) {
  if (is_directory) {
    walk_(path, this);
  } else {
    files_->push_back(path);
  }
}

void CollectFilesUnderW(const std::wstring& path, std::vector<std::wstring>* files) {
  DirectoryTreeWalkerW walker(files, &ForEachDirectoryEntryW);
  ForEachDirectoryEntryW(path, &walker);
}

}  // namespace cobalt_util
