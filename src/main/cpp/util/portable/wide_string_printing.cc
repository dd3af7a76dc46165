// Portable code: no system calls.
#include <ostream>

#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/wide_string.h"

namespace cobalt_util {

std::ostream& operator<<(std::ostream& out, const WString& text) { return out << WideToUtf8(text); }

}  // namespace cobalt_util
