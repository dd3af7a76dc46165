// UTF-8 <-> wide text, without system calls. Wide text is UTF-16 on Windows
// and UTF-32 on Linux.
#ifndef COBALT_UTIL_PORTABLE_UTF8_H_
#define COBALT_UTIL_PORTABLE_UTF8_H_

#include <string_view>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// Decodes UTF-8; each malformed sequence becomes U+FFFD.
WString Utf8ToWide(std::string_view utf8);

/// Encodes wide text as UTF-8; a lone surrogate becomes U+FFFD.
String WideToUtf8(std::wstring_view wide);

/// Encodes wide text as UTF-8; false, leaving `utf8` alone, if the text holds
/// a lone surrogate (which has no UTF-8 form).
bool WideToUtf8Exact(std::wstring_view wide, String* utf8);

/// True if `bytes` is well-formed UTF-8 (no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_UTF8_H_
