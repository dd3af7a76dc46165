// The launcher's file and path helpers, with its failure policy: a path that
// has no absolute Windows form ends the process, unless the helper says it
// takes paths that are only hints.
#ifndef WHARF_LAUNCHER_FILES_H_
#define WHARF_LAUNCHER_FILES_H_


#include "launcher/portable/path_util.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/path_windows.h"

namespace wharf::launcher {

using cobalt_util::AbsolutePath;
using cobalt_util::PathKey;

/// The absolute "\\?\" Windows form of `path`, or the process ends.
AbsolutePath AbsolutePathOrExit(const WString& path);
/// True if `path` names an existing object that is not a directory.
bool IsExistingFile(const WString& path);
/// The same for a path already in its absolute form.
bool IsFileAt(const AbsolutePath& absolute);
/// The same for a network path, asked as it stands (a launcher's own paths
/// are never network paths; a directory on PATH may be).
bool IsFileOnShare(const WString& network_path);
/// True if `path` names an existing directory.
bool IsExistingDirectory(const WString& path);
/// As IsExistingFile and IsExistingDirectory, for a path that is only a
/// hint: one with no absolute Windows form names nothing (no exit).
bool NamesExistingFile(const WString& path);
bool NamesExistingDirectory(const WString& path);
/// True if the file was deleted.
bool DeleteFileAt(const WString& path);
/// True if the (empty) directory or junction was removed.
bool RemoveDirectoryAt(const WString& path);

/// The absolute long form of the executable's path, without prefix.
WString ExecutableLongPath(const WString& path);
/// The key `path` is compared by (its Windows form, "\" separators, "." and
/// ".." resolved, ASCII lowercased); false after ReportUnnormalizedPath.
bool LowercaseWindowsPath(const WString& path, PathKey* result);
/// The same, or the end of the process with `failure` after the reason.
PathKey PathKeyOrExit(const WString& path, const char* failure);
/// Reports that `path` has no Windows form, and why (`error`).
void ReportUnnormalizedPath(const WString& path, const String& error);
/// Reports why RelativePathFrom failed; nothing for kOk.
void ReportRelativePathFailure(RelativePathResult result, const WString& path,
                               const WString& base);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_FILES_H_
