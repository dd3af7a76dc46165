// The platform library's names for UTF-8 conversion, and Windows error
// texts.
#ifndef COBALT_UTIL_STRINGS_H_
#define COBALT_UTIL_STRINGS_H_

#include <cstdint>
#include <string_view>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// UTF-8 (up to the first NUL) to UTF-16, each malformed sequence as U+FFFD.
/// A thin name over the one converter, Utf8ToWide (utf8.h), which makes no
/// system call and so is never refused.
WString CstringToWstring(std::string_view narrow);
/// UTF-16 (up to the first NUL) to UTF-8, a lone surrogate as U+FFFD; over
/// WideToUtf8.
String WstringToCstring(std::wstring_view wide);

/// "(error: CODE): " and the system text for `code` (nothing after ": " when
/// the system has no text for it).
String SystemErrorText(uint32_t code, std::wstring_view insert = std::wstring_view());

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
