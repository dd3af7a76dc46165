// The junctions of one Java run: a directory of its own below the launcher's
// junction base, and a lock in it that tells other runs it is in use.
#ifndef WHARF_LAUNCHER_JUNCTION_DIRECTORY_H_
#define WHARF_LAUNCHER_JUNCTION_DIRECTORY_H_

#include <string>

#include "src/main/cpp/util/scoped_handle.h"

namespace wharf::launcher {

/// The name of the lock file in a run's junction directory.
constexpr wchar_t kJunctionLockName[] = L".lock";

class RunJunctionDirectory {
 public:
  RunJunctionDirectory() = default;
  ~RunJunctionDirectory() { Reset(); }
  RunJunctionDirectory(const RunJunctionDirectory&) = delete;
  RunJunctionDirectory& operator=(const RunJunctionDirectory&) = delete;

  /// Makes `dir` (and `base`, its parent) and locks it; false if that cannot
  /// be done: then the first junction to be made there fails and says why.
  bool Make(const std::wstring& base, const std::wstring& dir);
  /// Lets go of the lock, then removes the directory with its junctions.
  void Reset();
  /// True while a directory is held.
  bool held() const { return !path_.empty(); }

 private:
  std::wstring path_;
  cobalt_util::ScopedFileHandle lock_;
};

/// Removes a run's junction directory: its junctions (not their targets), its
/// lock and itself; reports each removal that fails and goes on.
void RemoveJunctionDirectory(const std::wstring& dir);

/// Reports that a junction or directory could not be removed.
void ReportFailedJunctionRemoval();

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JUNCTION_DIRECTORY_H_
