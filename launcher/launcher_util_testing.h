// Test seams for the launcher's long paths, environment and random source.
#ifndef WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
#define WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_

#include <cstdint>
#include <string>

namespace wharf::launcher {

using GetEnvironmentVariableFn = uint32_t (*)(const wchar_t* name, wchar_t* buffer,
                                              uint32_t size);
using RandomSourceFn = int (*)(unsigned int* value);

/// GetLongPath's contract: an error message, empty on success.
using GetLongPathFn = std::wstring (*)(const wchar_t* path, std::wstring* result);

/// ExecutableLongPath, asking `get_long_path` instead of the system.
std::wstring ExecutableLongPathWith(const std::wstring& path, GetLongPathFn get_long_path);

/// Makes ReadEnvironmentVariable ask `fn` (nullptr: the system).
void SetGetEnvironmentVariableForTesting(GetEnvironmentVariableFn fn);
/// Makes RandomAlnumString draw from `fn` (nullptr: rand_s).
void SetRandomSourceForTesting(RandomSourceFn fn);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
