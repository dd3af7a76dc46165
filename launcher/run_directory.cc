#include "launcher/run_directory.h"

#include <vector>

#include "launcher/files.h"
#include "launcher/random_values.h"
#include "launcher/messages.h"
#include "launcher/process.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

constexpr int kRunNameLength = 10;

// The entries of `dir` (nothing if it cannot be listed), by their paths.
std::vector<cobalt_util::DirectoryEntryW> EntriesOf(const WString& dir) {
  std::vector<cobalt_util::DirectoryEntryW> entries;
  cobalt_util::ListDirectoryW(dir, &entries);
  for (cobalt_util::DirectoryEntryW& entry : entries) entry.name = dir + L"\\" + entry.name;
  return entries;
}

// What another run of the same launcher explains: it is listing the base
// ("in use"), removed the entry first ("not found") or made one of its own
// there ("not empty").
bool ExplainedByAnotherRun(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_DIR_NOT_EMPTY;
}

// Whose entries are removed: the run's own (every failure is one), or what
// ended runs left in the shared base (where other runs sweep too).
enum class Owner { kThisRun, kShared };

// Reports that a junction or directory could not be removed, and why.
void ReportFailedJunctionRemoval(DWORD error) {
  const String reason = error == 0 ? String() : cobalt_util::SystemErrorText(error);
  ReportLauncherError("Failed to delete junction directory: %s", reason.c_str());
}

// Reports that a removal failed with `error`, unless another run explains it.
void ReportRemovalFailure(Owner owner, DWORD error) {
  if (owner == Owner::kShared && ExplainedByAnotherRun(error)) return;
  ReportFailedJunctionRemoval(error);
}

// Removes an entry that is not a plain directory: a file is deleted, a
// junction (a directory to the system) removed without entering it. A
// failure is reported with the reason its deletion failed (a file that is
// not a directory says so, to the removal, as ERROR_DIRECTORY).
void RemoveEntry(const WString& path, Owner owner) {
  if (DeleteFileAt(path)) return;
  const DWORD delete_error = ::GetLastError();
  if (RemoveDirectoryAt(path)) return;
  const DWORD remove_error = ::GetLastError();
  ReportRemovalFailure(owner, remove_error == ERROR_DIRECTORY ? delete_error : remove_error);
}

// Removes `dir` and everything below it: plain directories are emptied and
// removed, every other entry goes through RemoveEntry.
void RemoveTree(const WString& dir, Owner owner) {
  for (const cobalt_util::DirectoryEntryW& entry : EntriesOf(dir)) {
    const WString& path = entry.name;
    if (entry.IsPlainDirectory()) {
      RemoveTree(path, owner);
    } else {
      RemoveEntry(path, owner);
    }
  }
  if (!RemoveDirectoryAt(dir)) ReportRemovalFailure(owner, ::GetLastError());
}

void ResetOnFatalError(void* directory) { static_cast<RunDirectory*>(directory)->Reset(); }

}  // namespace

bool RunDirectory::Make(const WString& base) {
  Reset();
  // An interrupt from here on ends the run once what it made is removed.
  EndRunOnInterrupt();
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A name no run has, not a secret: the lock and the directory are made
    // new or not at all, so a name taken beforehand only means another try.
    const WString dir = base + L"\\" + UniqueAlnumString(kRunNameLength);
    cobalt_util::MakeDirectoriesW(base);
    // The lock first: a directory of ours never stands without it.
    lock_ = cobalt_util::CreateLockFile(AbsolutePathOrExit(dir + kRunLockSuffix));
    if (!lock_.valid()) {
      error = ::GetLastError();
      continue;  // a name in use, or a base another run removed just now
    }
    if (cobalt_util::MakeNewDirectoryW(AbsolutePathOrExit(dir))) {
      path_ = dir;
      SetFatalErrorCleanup(&ResetOnFatalError, this);
      return true;
    }
    error = ::GetLastError();
    lock_.reset();
    DeleteFileAt(dir + kRunLockSuffix);
  }
  ::SetLastError(error);
  return false;
}

void RunDirectory::Reset() {
  if (path_.empty()) return;
  SetFatalErrorCleanup(nullptr, nullptr);
  RemoveTree(path_, Owner::kThisRun);
  lock_.reset();
  DeleteFileAt(path_ + kRunLockSuffix);
  RemoveDirectoryAt(ParentPathOf(path_));  // the base, once no run is left in it
  path_.clear();
}

void SweepEndedRuns(const WString& base) {
  if (!IsExistingDirectory(base)) return;
  for (const cobalt_util::DirectoryEntryW& entry : EntriesOf(base)) {
    const WString& path = entry.name;
    if (!entry.IsPlainDirectory()) {
      if (cobalt_util::EndsWith(path, kRunLockSuffix)) {
        // A lock can be deleted only once its run has ended; its directory,
        // if any, is then removed with it.
        const WString dir(path.substr(0, path.size() - std::char_traits<wchar_t>::length(kRunLockSuffix)));
        if (DeleteFileAt(path) && IsExistingDirectory(dir)) RemoveTree(dir, Owner::kShared);
      } else {
        RemoveEntry(path, Owner::kShared);  // a junction of the layout without run directories, or a stray file
      }
      continue;
    }
    // The lock is made before the directory and deleted after it: a
    // directory whose lock is gone (or never came) has no owner left. One
    // whose lock stands is left to the lock's turn above.
    if (!IsExistingFile(path + kRunLockSuffix) && IsExistingDirectory(path)) RemoveTree(path, Owner::kShared);
  }
  // The base stays for whichever run empties it last.
  if (!RemoveDirectoryAt(base)) ReportRemovalFailure(Owner::kShared, ::GetLastError());
}

}  // namespace wharf::launcher
