// The environment the launcher reads and the one its child inherits.
#ifndef WHARF_LAUNCHER_ENVIRONMENT_H_
#define WHARF_LAUNCHER_ENVIRONMENT_H_

#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// True, with the value, if the variable is set and not empty.
bool ReadEnvironmentVariable(const wchar_t* name, WString* value);
/// Makes `value` the one entry of `name` (in any letter case) in the
/// environment the child inherits; true if the system accepted it.
bool WriteEnvironmentVariable(const wchar_t* name, const WString& value);
/// Removes every entry of `name` (in any letter case) from the environment
/// the child inherits.
void RemoveEnvironmentVariable(const wchar_t* name);
/// The first `file_name` in a directory on PATH (as PathSearchCandidates
/// lists them), in `found`; false with `path_value` the PATH searched.
bool FindOnPath(const WString& file_name, WString* found, WString* path_value);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_ENVIRONMENT_H_
