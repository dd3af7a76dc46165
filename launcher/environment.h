// The environment the launcher reads and the one its child inherits.
#ifndef WHARF_LAUNCHER_ENVIRONMENT_H_
#define WHARF_LAUNCHER_ENVIRONMENT_H_

#include <string>

namespace wharf::launcher {

/// True, with the value, if the variable is set and not empty.
bool ReadEnvironmentVariable(const std::wstring& name, std::wstring* value);
/// True if the system accepted the value.
bool WriteEnvironmentVariable(const std::wstring& name, const std::wstring& value);
/// Removes the variable from the environment the child inherits.
void RemoveEnvironmentVariable(const std::wstring& name);
/// The first `file_name` in a directory on PATH (as PathSearchCandidates
/// lists them), in `found`; false with `path_value` the PATH searched.
bool FindOnPath(const std::wstring& file_name, std::wstring* found, std::wstring* path_value);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_ENVIRONMENT_H_
