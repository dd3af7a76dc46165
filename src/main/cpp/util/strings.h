// Windows error texts.
#ifndef COBALT_UTIL_STRINGS_H_
#define COBALT_UTIL_STRINGS_H_

#include <cstdint>
#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// "(error: CODE): " and the system text for `code` (nothing after ": " when
/// the system has no text for it).
String SystemErrorText(uint32_t code);

/// "success", or "(error: CODE): " and the system text, for GetLastError().
String LastErrorText();

/// The system text for `code` (empty for 0), or an "Error code" fallback.
WString FormatWindowsError(uint32_t code);

/// "ERROR: FILE(LINE): OPERATION(ARGUMENT): MESSAGE".
WString ComposeErrorMessage(const wchar_t* file, int line,
                                 const wchar_t* operation,
                                 const WString& argument,
                                 const WString& message);
/// The same with FormatWindowsError(code) as the message.
WString ComposeErrorMessage(const wchar_t* file, int line,
                                 const wchar_t* operation,
                                 const WString& argument, uint32_t code);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_STRINGS_H_
