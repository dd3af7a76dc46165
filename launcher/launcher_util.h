// The launcher's path, file and environment helpers, with its failure policy.
#ifndef WHARF_LAUNCHER_LAUNCHER_UTIL_H_
#define WHARF_LAUNCHER_LAUNCHER_UTIL_H_

#include <cstdint>
#include <string>

#include "launcher/portable/path_util.h"

namespace wharf::launcher {

/// The absolute "\\?\" Windows form of `path`, or the process ends.
std::wstring AbsolutePathOrExit(const std::wstring& path);
/// True if `path` names an existing object that is not a directory.
bool IsExistingFile(const std::wstring& path);
/// True if `path` names an existing directory.
bool IsExistingDirectory(const std::wstring& path);
/// As IsExistingFile and IsExistingDirectory, for a path that is only a
/// hint: one with no absolute Windows form names nothing (no exit).
bool NamesExistingFile(const std::wstring& path);
bool NamesExistingDirectory(const std::wstring& path);
/// The first `file_name` in a directory on PATH (as PathSearchCandidates
/// lists them), in `found`; false with `path_value` the PATH searched.
bool FindOnPath(const std::wstring& file_name, std::wstring* found, std::wstring* path_value);
/// True if the file was deleted.
bool DeleteFileAt(const std::wstring& path);
/// True if the (empty) directory or junction was removed.
bool RemoveDirectoryAt(const std::wstring& path);

/// True, with the value, if the variable is set and not empty.
bool ReadEnvironmentVariable(const std::wstring& name, std::wstring* value);
/// True if the system accepted the value.
bool WriteEnvironmentVariable(const std::wstring& name, const std::wstring& value);
/// Removes the variable from the environment the child inherits.
void RemoveEnvironmentVariable(const std::wstring& name);

/// `length` characters drawn from A-Z, a-z and 0-9 by the secure source.
std::wstring RandomAlnumString(int length);
/// `length` characters of A-Z, a-z and 0-9 that differ from call to call and
/// run to run, drawn from the clock and the process: for names that must be
/// new, not secret (no DLL is loaded for them).
std::wstring UniqueAlnumString(int length);

/// Input of this many bytes or more gets a hash key from the secure source.
constexpr uint64_t kSecureHashKeyFrom = 256 * 1024;

/// A key for hash tables that input of `input_size` bytes cannot aim at:
/// from the secure source for large input, otherwise (or when that source
/// fails) from the clock, the process and its addresses.
uint64_t RandomHashKey(uint64_t input_size);

/// The absolute long form of the executable's path, without prefix.
std::wstring ExecutableLongPath(const std::wstring& path);
/// Windows form with "\" separators, "." and ".." resolved, ASCII lowercased.
bool LowercaseWindowsPath(const std::wstring& path, std::wstring* result);
/// Reports why RelativePathFrom failed; nothing for kOk.
void ReportRelativePathFailure(RelativePathResult result, const std::wstring& path,
                               const std::wstring& base);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_UTIL_H_
