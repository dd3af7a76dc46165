// Text on the standard streams: UTF-8 bytes to a pipe or file, UTF-16 to a
// console, "\n" written as CR LF in both cases.
#ifndef COBALT_UTIL_CONSOLE_OUTPUT_H_
#define COBALT_UTIL_CONSOLE_OUTPUT_H_

#include <string_view>

namespace cobalt_util {

enum class StdStream { kOutput, kError };

/// Receives what is written to a stream that has no usable handle.
using StdTextFallback = void (*)(StdStream stream, std::wstring_view text);

/// From now on, text for a stream whose handle is missing or unusable (a
/// windowed process started without standard handles) goes to `fallback`;
/// null: it is dropped, as by default.
void SetStdTextFallback(StdTextFallback fallback);

/// Writes wide text to the stream in text mode; false if it could not all be
/// written (no handle and no fallback, or the write failed).
bool WriteStdText(StdStream stream, std::wstring_view text);

/// Writes UTF-8 text to the stream in text mode; false as WriteStdText.
bool WriteStdTextUtf8(StdStream stream, std::string_view utf8);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_CONSOLE_OUTPUT_H_
