// The launch data at the end of this launcher copy's own file, read into a
// LaunchInfoMap (the block's format is launcher/portable/launch_data).
#ifndef WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_
#define WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_

#include <string>
#include <unordered_map>

namespace wharf::launcher {

/// Narrow key to wide value, filled once from the launch data.
using LaunchInfoMap = std::unordered_map<std::string, std::wstring>;

/// Fills `map` from the end of the file at `path`; false after a report.
bool LoadLaunchData(const std::wstring& path, LaunchInfoMap* map);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_
