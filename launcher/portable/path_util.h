// Path pieces the launchers need: components, ".exe" suffixes, relative
// paths. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_
#define WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_

#include <string>
#include <vector>

namespace wharf::launcher {

/// Text after the last "\" or "/"; the whole path if there is none.
std::wstring LastComponentOf(const std::wstring& path);
/// Text before the last "\" or "/" (with it, if it ends a root: "c:\",
/// "\"); the whole path if there is none.
std::wstring ParentPathOf(const std::wstring& path);
/// True if the path ends in ".exe" in any ASCII letter case.
bool HasExeSuffix(const std::wstring& path);
/// The path ending in ".exe".
std::wstring WithExeSuffix(const std::wstring& path);
/// The path without a final ".exe".
std::wstring WithoutExeSuffix(const std::wstring& path);

/// Where a search along `path_value` (the value of PATH) looks for
/// `file_name`, in order: each element joined with it. Quotes around (or in)
/// an element are dropped; empty and relative elements are skipped, so that
/// nothing is looked for in the working directory.
std::vector<std::wstring> PathSearchCandidates(const std::wstring& path_value, const std::wstring& file_name);

enum class RelativePathResult { kOk, kMixed, kDifferentDrives };
/// The "..\"-steps path from directory `base` to `path` ("\" separators only).
RelativePathResult RelativePathFrom(const std::wstring& path, const std::wstring& base,
                                    std::wstring* result);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_PATH_UTIL_H_
