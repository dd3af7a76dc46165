#include "src/main/cpp/util/console_output.h"

#include <string>

#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"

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

void WriteConsoleAll(HANDLE h, const wchar_t* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 8192 ? 8192 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteConsoleW(h, data, chunk, &written, nullptr) || written == 0) {
      return;
    }
    data += written;
    size -= written;
  }
}

StdTextFallback g_fallback = nullptr;

// A windowed process started without standard handles may still hold values
// there that name nothing; the file type tells.
bool Usable(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  return g_fallback == nullptr || ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void SetStdTextFallback(StdTextFallback fallback) { g_fallback = fallback; }

void WriteStdText(StdStream stream, std::wstring_view text) {
  HANDLE h = HandleOf(stream);
  if (!Usable(h)) {
    if (g_fallback != nullptr) g_fallback(stream, text);
    return;
  }
  if (IsConsole(h)) {
    const std::wstring translated = ToTextModeLineEnds(text);
    WriteConsoleAll(h, translated.data(), translated.size());
  } else {
    const std::string bytes = ToTextModeLineEnds(WideToUtf8(text));
    WriteAll(h, bytes.data(), bytes.size());
  }
}

void WriteStdTextUtf8(StdStream stream, std::string_view utf8) {
  HANDLE h = HandleOf(stream);
  if (!Usable(h) || IsConsole(h)) {
    WriteStdText(stream, Utf8ToWide(utf8));
  } else {
    const std::string bytes = ToTextModeLineEnds(utf8);
    WriteAll(h, bytes.data(), bytes.size());
  }
}

}  // namespace cobalt_util
