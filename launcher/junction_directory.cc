#include "launcher/junction_directory.h"

#include <vector>

#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"

namespace wharf::launcher {

bool RunJunctionDirectory::Make(const std::wstring& base, const std::wstring& dir) {
  Reset();
  for (int attempt = 0; attempt < 5; ++attempt) {
    cobalt_util::MakeDirectoriesW(base);
    // Another run may remove an empty base between the two calls: then the
    // directory cannot be made and the base is made again.
    if (!cobalt_util::MakeNewDirectoryW(AbsolutePathOrExit(dir))) continue;
    lock_ = cobalt_util::CreateLockFile(AbsolutePathOrExit(dir + L"\\" + kJunctionLockName));
    if (lock_.valid()) {
      path_ = dir;
      return true;
    }
    RemoveDirectoryAt(dir);
  }
  return false;
}

void RunJunctionDirectory::Reset() {
  if (path_.empty()) return;
  lock_.reset();  // first, or the lock could not be deleted
  RemoveJunctionDirectory(path_);
  path_.clear();
}

void ReportFailedJunctionRemoval() {
  const std::string reason = DescribeLastWindowsError();
  ReportLauncherError(L"Failed to delete junction directory: %hs", reason.c_str());
}

void RemoveJunctionDirectory(const std::wstring& dir) {
  std::vector<std::wstring> files;
  cobalt_util::CollectFilesUnderW(dir, &files);
  for (const std::wstring& path : files) {
    if (LastComponentOf(path) == kJunctionLockName) {
      DeleteFileAt(path);
    } else if (!RemoveDirectoryAt(path)) {  // a junction: its target stays
      ReportFailedJunctionRemoval();
    }
  }
  if (!RemoveDirectoryAt(dir)) ReportFailedJunctionRemoval();
}

}  // namespace wharf::launcher
