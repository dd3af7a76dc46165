/*
 * Sends text to standard output or error in the form its handle takes. Both writers look the
 * handle up on every call: a console gets UTF-16, other usable handles get UTF-8 bytes through
 * WriteAll, and an unusable one leads to the fallback or to failure. The shared state is
 * g_fallback, which once set also makes the handle check stricter.
 */
#include "src/main/cpp/util/console_output.h"


#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {
namespace {

HANDLE HandleOf(StdStream stream) {
  return ::GetStdHandle(stream == StdStream::kOutput ? STD_OUTPUT_HANDLE
                                                     : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE h) {
  DWORD mode;
  return ::GetConsoleMode(h, &mode) != 0;
}

bool WriteConsoleAll(HANDLE h, const wchar_t* data, size_t size) {
  while (size > 0) {
    // 20000 units go out as 8192, 8192 and 3616, or in more calls if the console takes fewer at a
    // time.
    const DWORD chunk = size > 8192 ? 8192 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteConsoleW(h, data, chunk, &written, nullptr)) return false;
    if (written == 0) {  // a success that wrote nothing sets no error of its own
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

StdTextFallback g_fallback = nullptr;

// A windowed process started without standard handles may still hold values
// there that name nothing; the file type tells.
bool Usable(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  // Without a fallback the type is not asked for: a handle that names nothing then fails in the
  // write itself.
  return g_fallback == nullptr || ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void SetStdTextFallback(StdTextFallback fallback) { g_fallback = fallback; }

bool WriteStdText(StdStream stream, std::wstring_view text) {
  HANDLE h = HandleOf(stream);
  if (!Usable(h)) {
    if (g_fallback == nullptr) {
      ::SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    g_fallback(stream, text);
    return true;
  }
  if (IsConsole(h)) {
    const WString translated = ToTextModeLineEnds(text);
    return WriteConsoleAll(h, translated.data(), translated.size());
  }
  const String bytes = ToTextModeLineEnds(WideToUtf8(text));
  return WriteAll(h, bytes.data(), bytes.size());
}

bool WriteStdTextUtf8(StdStream stream, std::string_view utf8) {
  HANDLE h = HandleOf(stream);
  // Console and fallback both take wide text, so only these cases pay for the conversion to
  // UTF-16.
  if (!Usable(h) || IsConsole(h)) return WriteStdText(stream, Utf8ToWide(utf8));
  const String bytes = ToTextModeLineEnds(utf8);
  return WriteAll(h, bytes.data(), bytes.size());
}

}  // namespace cobalt_util
