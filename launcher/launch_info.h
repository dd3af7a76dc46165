// The launch data of this launcher copy, read into a LaunchInfoMap.
#ifndef WHARF_LAUNCHER_LAUNCH_INFO_H_
#define WHARF_LAUNCHER_LAUNCH_INFO_H_

#include <string>
#include <unordered_map>

namespace wharf::launcher {

/// Narrow key to wide value, filled once from the launch data.
using LaunchInfoMap = std::unordered_map<std::string, std::wstring>;

/// Fills `map` from the end of the file at `path`; false after a report.
bool LoadLaunchData(const std::wstring& path, LaunchInfoMap* map);

/// Parses a block into `map`; false after a report.
bool ParseLaunchEntries(LaunchInfoMap* map, const char* bytes, size_t n);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCH_INFO_H_
