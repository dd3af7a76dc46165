// Path pieces the launchers need: components, ".exe" suffixes, relative
// paths. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_
#define WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_

#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// Text after the last "\" or "/"; the whole path if there is none.
WString LastComponentOf(const WString& path);
/// Text before the last "\" or "/" (with it, if it ends a root: "c:\",
/// "\"); the whole path if there is none.
WString ParentPathOf(const WString& path);
/// True if the path ends in ".exe" in any ASCII letter case.
bool HasExeSuffix(const WString& path);
/// The path ending in ".exe".
WString WithExeSuffix(const WString& path);
/// The path without a final ".exe".
WString WithoutExeSuffix(const WString& path);

/// Where a search along `path_value` (the value of PATH) looks for
/// `file_name`, in order: each element joined with it. A quoted section
/// belongs to one element, ";" included, and its quotes are dropped; empty
/// and relative elements (anything but a drive's root, "A"-"Z" or "a"-"z",
/// or a network path) are skipped, so that nothing is looked for in the
/// working directory.
std::vector<WString> PathSearchCandidates(const WString& path_value, const WString& file_name);

enum class RelativePathResult { kOk, kMixed, kDifferentDrives };
/// The "..\"-steps path from directory `base` to `path` ("\" separators only).
RelativePathResult RelativePathFrom(const WString& path, const WString& base,
                                    WString* result);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_
