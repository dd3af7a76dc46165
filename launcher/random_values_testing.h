// Test seams of the random values: the secure source, as a parameter.
#ifndef WHARF_LAUNCHER_RANDOM_VALUES_TESTING_H_
#define WHARF_LAUNCHER_RANDOM_VALUES_TESTING_H_

#include <cstdint>
#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// rand_s's contract: 0 and a value, or an error number.
using RandomSourceFn = int (*)(unsigned int* value);

/// RandomAlnumString, drawing from `random` instead of rand_s.
WString RandomAlnumStringWith(int length, RandomSourceFn random);
/// RandomHashKey, drawing from `random` instead of rand_s.
uint64_t RandomHashKeyWith(uint64_t input_size, RandomSourceFn random);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_RANDOM_VALUES_TESTING_H_
