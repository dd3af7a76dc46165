#include "src/main/cpp/util/file_windows.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "src/main/cpp/util/file_windows_testing.h"
#include "src/main/cpp/util/logging.h"
#include "src/main/cpp/util/portable/grow_buffer.h"
#include "src/main/cpp/util/portable/name_index.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {
namespace {

class SystemWorkingDirectory : public WorkingDirectory {
 public:
  WString Get() const override { return CurrentDirectoryW(); }
};

// Whether `path` names a directory; a path with no Windows form names none.
bool IsDirectoryAlone(const WString& path) {
  AbsolutePath absolute;
  String error;
  if (!MakeAbsoluteWindowsPath(path, &absolute, &error)) return false;
  const DWORD attrs = ::GetFileAttributesW(absolute.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// How much of `path` its parent directory is (none: 0).
size_t ParentLength(const WString& path) {
  const size_t length = DirectoryPartLength(path);
  return length == WString::npos ? 0 : length;
}

// The fatal entry of an operation given a path it cannot use:
// "FATAL: OPERATION(PATH)WHY", status 36.
[[noreturn]] void FailOnPath(const char* operation, const WString& path, const char* why, std::string_view detail) {
  LogEntry(MessageLevel::kFatal, 36) << operation << "(" << WstringToCstring(path) << why << detail;
  std::exit(36);  // not reached: the fatal entry has ended the process
}

}  // namespace

WString CurrentDirectoryW() { return CurrentDirectoryWith(::GetCurrentDirectoryW); }

WString CurrentDirectoryWith(GetCurrentDirectoryFn get_current_directory) {
  WString dir;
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

bool AsWindowsPath(const WString& path, WString* result, String* error) {
  return AsWindowsPath(path, ProcessWorkingDirectory(), result, error);
}

bool MakeAbsoluteWindowsPath(const WString& path, AbsolutePath* result, String* error) {
  return MakeAbsoluteWindowsPath(path, ProcessWorkingDirectory(), result, error);
}

bool FinalPathW(const AbsolutePath& path, WString* final_path) {
  ScopedFileHandle handle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  WString result;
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

bool MakeNewDirectoryW(const AbsolutePath& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != 0; }

bool MakeDirectoriesW(const WString& path) {
  if (path.empty()) return false;
  AbsolutePath absolute;
  String error;
  if (!MakeAbsoluteWindowsPath(path, &absolute, &error)) {
    FailOnPath("MakeDirectoriesW", path, "): ", error);
  }
  const WString& abs = absolute.text();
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
  const WString parent(abs.substr(0, ParentLength(abs)));
  if (parent.empty()) {
    FailOnPath("MakeDirectoriesW", abs, ") could not find dirname: ", LastErrorText());
  }
  if (!MakeDirectoriesW(parent)) return false;
  return ::CreateDirectoryW(abs.c_str(), nullptr) == TRUE;
}

void ForEachDirectoryEntryW(const WString& path, DirectoryEntryConsumerW* consumer) {
  if (path.empty() || IsNullDevicePath(path.c_str())) return;
  WString dir;
  String error;
  if (!AsWindowsPath(path, &dir, &error)) {
    FailOnPath("ForEachDirectoryEntryW", path, "): AsWindowsPath failed: ", error);
  }
  // Listed first, then reported: the consumer may list again from OnEntry.
  std::vector<DirectoryEntryW> entries;
  if (!ListDirectoryW(dir, &entries)) return;
  const WString prefix = WString(SkipNamespacePrefix(dir.c_str())) + L"\\";
  for (const DirectoryEntryW& entry : entries) consumer->OnEntry(prefix + entry.name, entry.IsPlainDirectory());
}

bool ListDirectoryW(std::wstring_view path, std::vector<DirectoryEntryW>* entries) {
  WIN32_FIND_DATAW data;
  ScopedFindHandle search(::FindFirstFileExW(WithNamespacePrefix(path + std::wstring_view(L"\\*")).c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search.valid()) return false;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries->push_back(DirectoryEntryW{WString(name), data.dwFileAttributes});
  } while (::FindNextFileW(search.get(), &data));
  return true;
}

// A class path often holds hundreds of jars of one directory, and under Wine
// a look-up of each costs far more than one listing of the directory.
std::vector<bool> WhichAreDirectoriesW(const std::vector<WString>& paths) {
  constexpr size_t kListFrom = 8;  // paths in one parent
  const size_t count = paths.size();
  // The paths of one parent form a chain from the first of them: each holds
  // the next (`count` ends it); the first also its last and their number.
  struct Link {
    size_t next, last, members;
  };
  std::vector<Link> links(count, Link{count, 0, 0});
  NameIndex firsts(count);  // by parent, which the paths hold
  for (size_t i = 0; i < count; ++i) {
    const size_t first = firsts.Add(std::wstring_view(paths[i]).substr(0, ParentLength(paths[i])), i);
    if (first != i) links[links[first].last].next = i;
    links[first].last = i;
    ++links[first].members;
  }
  std::vector<bool> result(count, false);
  for (size_t first = 0; first < count; ++first) {
    if (links[first].members == 0) continue;  // not the first of its parent
    std::vector<DirectoryEntryW> names;
    NameIndex listed;
    if (links[first].members >= kListFrom) {
      if (!ListDirectoryW(paths[first].substr(0, ParentLength(paths[first])), &names)) {
        const DWORD error = ::GetLastError();
        // Nothing below a missing directory exists.
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) continue;
      }
      listed = NameIndex(names.size());
      for (size_t n = 0; n < names.size(); ++n) {
        names[n].name = LowercaseAscii(std::move(names[n].name));
        listed.Add(names[n].name, n);
      }
    }
    // A name the listing lacks is asked for alone.
    for (size_t i = first; i < count; i = links[i].next) {
      const std::wstring_view path = paths[i];
      const size_t n = listed.Find(path.substr(path.find_last_of(L"/\\") + 1));
      result[i] = n != NameIndex::kNone ? names[n].IsDirectory() : IsDirectoryAlone(paths[i]);
    }
  }
  return result;
}

void DirectoryTreeWalkerW::OnEntry(const WString& path, bool is_directory) {
  if (is_directory) {
    walk_(path, this);
  } else {
    files_->push_back(path);
  }
}

void CollectFilesUnderW(const WString& path, std::vector<WString>* files) {
  DirectoryTreeWalkerW walker(files, &ForEachDirectoryEntryW);
  ForEachDirectoryEntryW(path, &walker);
}

}  // namespace cobalt_util
