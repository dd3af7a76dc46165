// Portable code: no system calls.
#include <ostream>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/utf8.h"

namespace cobalt_util {

std::ostream& operator<<(std::ostream& out, const String& text) { return out << std::string_view(text); }

// A byte stream does not print wide characters as text, so they are turned into UTF-8 first,
// whatever the locale.
std::ostream& operator<<(std::ostream& out, const WString& text) { return out << WideToUtf8(text); }

}  // namespace cobalt_util
