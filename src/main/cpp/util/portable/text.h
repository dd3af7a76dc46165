// Numbers and line ends as the launcher writes text, without the C
// runtime's formatted printing. Portable code.
#ifndef COBALT_UTIL_PORTABLE_TEXT_H_
#define COBALT_UTIL_PORTABLE_TEXT_H_

#include <string>
#include <string_view>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// The decimal digits of `value` (std::to_string would bring in the C
/// runtime's formatted printing, and a C++ runtime's exceptions).
String Decimal(long long value);
/// The same for an unsigned value.
String DecimalUnsigned(unsigned long long value);
/// The same as wide text.
WString DecimalWide(long long value);

/// Text-mode output: every "\n" becomes "\r\n" (so "\r\n" becomes "\r\r\n").
String ToTextModeLineEnds(std::string_view text);
/// The same for wide text.
WString ToTextModeLineEnds(std::wstring_view text);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_TEXT_H_
