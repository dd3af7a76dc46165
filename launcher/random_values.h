// Random and unique values: names of a Java run's directory, hash keys.
#ifndef WHARF_LAUNCHER_RANDOM_VALUES_H_
#define WHARF_LAUNCHER_RANDOM_VALUES_H_

#include <cstdint>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// `length` characters drawn from A-Z, a-z and 0-9 by the secure source.
WString RandomAlnumString(int length);
/// `length` characters of A-Z, a-z and 0-9 that differ from call to call and
/// run to run, drawn from the clock and the process: for names that must be
/// new, not secret (no DLL is loaded for them).
WString UniqueAlnumString(int length);

/// Input of this many bytes or more gets a hash key from the secure source.
constexpr uint64_t kSecureHashKeyFrom = 256 * 1024;

/// A key for hash tables that input of `input_size` bytes cannot aim at:
/// from the secure source for large input, otherwise (or when that source
/// fails) from the clock, the process and its addresses.
uint64_t RandomHashKey(uint64_t input_size);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_RANDOM_VALUES_H_
