// Test seams for the launcher's environment and random source.
#ifndef WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
#define WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_

#include <cstdint>

namespace wharf::launcher {

using GetEnvironmentVariableFn = uint32_t (*)(const wchar_t* name, wchar_t* buffer,
                                              uint32_t size);
using RandomSourceFn = int (*)(unsigned int* value);

/// Makes ReadEnvironmentVariable ask `fn` (nullptr: the system).
void SetGetEnvironmentVariableForTesting(GetEnvironmentVariableFn fn);
/// Makes RandomAlnumString draw from `fn` (nullptr: rand_s).
void SetRandomSourceForTesting(RandomSourceFn fn);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
