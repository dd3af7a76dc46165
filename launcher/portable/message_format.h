// printf-style formatting of launcher messages, C's convention, so that the
// compilers check each message's arguments (messages.h): "%s" takes a
// narrow (UTF-8) string, "%ls" a wide one. The format itself is UTF-8 (most
// messages are ASCII: half the bytes of wide literals), widened here, where
// the message is made. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_
#define WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_

#include <cstdarg>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// Formats with %ls (wide), %s (UTF-8; %hs too), %d, %u and %%.
WString FormatMessageV(const char* format, va_list args);
/// The same with a variable argument list.
WString FormatMessageText(const char* format, ...);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_MESSAGE_FORMAT_H_
