// printf-style formatting of launcher messages, Microsoft convention: "%s"
// takes a wide string, "%hs" a narrow (UTF-8) one. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_
#define WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_

#include <cstdarg>
#include <string>

namespace wharf::launcher {

/// Formats with %s/%ls (wide), %hs (UTF-8), %d, %u and %%.
std::wstring FormatMessageV(const wchar_t* format, va_list args);
/// The same with a variable argument list.
std::wstring FormatMessageText(const wchar_t* format, ...);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_
