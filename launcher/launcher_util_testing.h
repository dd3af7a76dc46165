// Test seams of the launcher's helpers: the system calls they make, as
// parameters.
#ifndef WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
#define WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_

#include <cstdint>
#include <string>

namespace wharf::launcher {

/// rand_s's contract: 0 and a value, or an error number.
using RandomSourceFn = int (*)(unsigned int* value);

/// GetLongPath's contract: an error message, empty on success.
using GetLongPathFn = std::wstring (*)(const wchar_t* path, std::wstring* result);

/// ExecutableLongPath, asking `get_long_path` instead of the system.
std::wstring ExecutableLongPathWith(const std::wstring& path, GetLongPathFn get_long_path);

/// RandomAlnumString, drawing from `random` instead of rand_s.
std::wstring RandomAlnumStringWith(int length, RandomSourceFn random);
/// RandomHashKey, drawing from `random` instead of rand_s.
uint64_t RandomHashKeyWith(uint64_t input_size, RandomSourceFn random);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_UTIL_TESTING_H_
