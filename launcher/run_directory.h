// A Java run's own directory below the launcher's junction base: the
// classpath jar and the junctions live there, and a lock beside it tells
// other runs that it is in use. A later run removes what ended or killed
// runs left; a live run's directory is never touched.
#ifndef WHARF_LAUNCHER_RUN_DIRECTORY_H_
#define WHARF_LAUNCHER_RUN_DIRECTORY_H_


#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// The suffix of a run directory's lock, which stands beside the directory
/// (`<base>\<run>.lock` for `<base>\<run>`): made before the directory and
/// deleted after it, so that a directory without its lock has no live owner.
constexpr wchar_t kRunLockSuffix[] = L".lock";

/// The launcher's directory as seen from a run directory, which stands in the
/// junction base beside the launcher (`<exe>.j\<run>`): a relative path, with
/// its final separator.
constexpr wchar_t kLauncherDirectoryFromRun[] = L"..\\..\\";

class RunDirectory {
 public:
  RunDirectory() = default;
  ~RunDirectory() { Reset(); }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;

  /// Makes a directory of a new random name below `base` (made if missing)
  /// and its lock, held until Reset. While it is held, a fatal launcher error
  /// removes it before the process ends. False, with GetLastError() set, if
  /// that cannot be done.
  bool Make(const WString& base);
  /// Removes the directory with everything in it (junctions, not their
  /// targets), then lets go of the lock and deletes it, and the base if that
  /// is left empty. Reports what cannot be removed.
  void Reset();
  /// The directory, empty when none is held.
  const WString& path() const { return path_; }

 private:
  WString path_;
  cobalt_util::ScopedFileHandle lock_;
};

/// Removes from `base` the directories and locks of runs that have ended,
/// whatever state they left (no lock, a half-made junction, files), and
/// junctions left directly in it; then `base` itself once it is empty.
void SweepEndedRuns(const WString& base);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_RUN_DIRECTORY_H_
