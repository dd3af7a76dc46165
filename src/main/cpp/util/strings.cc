#include "src/main/cpp/util/strings.h"

#include <cstdlib>

#include "src/main/cpp/util/console_output.h"
#include "src/main/cpp/util/portable/grow_buffer.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings_testing.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {
namespace {

std::string Hex8(uint32_t v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) s[i] = kDigits[v & 0xF];
  return s;
}

[[noreturn]] void ConversionFailed(const char* function, DWORD code,
                                   const std::string& input_utf8) {
  // The code is printed as a signed and as a hexadecimal number, the way
  // "%d (0x%08x)" shows it.
  std::string line = std::string(function) + ": failed with error " +
                     Decimal(static_cast<int>(code)) + " (0x" + Hex8(code) +
                     "), invalid input \"" + input_utf8 + "\"\n";
  WriteStdTextUtf8(StdStream::kError, line);
  std::exit(37);
}

// The system's text for `code`, without the line break and spaces it ends
// in (whoever prints it ends the line); false (and GetLastError() telling
// why) when it has none.
bool SystemMessage(DWORD code, std::wstring* text) {
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  ScopedLocalBuffer owner(buffer);
  if (n == 0 || buffer == nullptr) return false;
  DWORD length = n;
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ')) {
    --length;
  }
  text->assign(buffer, length);
  return true;
}

}  // namespace

std::wstring CstringToWstring(const std::string& narrow) {
  return CstringToWstringWith(narrow, ::MultiByteToWideChar);
}

std::string WstringToCstring(const std::wstring& wide) {
  return WstringToCstringWith(wide, ::WideCharToMultiByte);
}

namespace {

// Converts through a system call `convert(buffer, size)` with the contract
// of MultiByteToWideChar and WideCharToMultiByte for NUL-ended input: the
// units written with the NUL, or 0 and the last error (a buffer too small:
// ERROR_INSUFFICIENT_BUFFER, and a null buffer asks for the size needed).
template <typename String, typename Convert>
bool ConvertThroughSystem(uint32_t initial_capacity, Convert convert, String* out, DWORD* code) {
  return FillWithRetry(
      initial_capacity,
      [&](typename String::value_type* buffer, uint32_t size) -> uint32_t {
        const int n = convert(buffer, static_cast<int>(size));
        if (n > 0) return static_cast<uint32_t>(n - 1);  // the length without the NUL
        *code = ::GetLastError();
        if (*code != ERROR_INSUFFICIENT_BUFFER) return 0;
        const int needed = convert(nullptr, 0);
        if (needed <= 0) *code = ::GetLastError();
        return needed > 0 ? static_cast<uint32_t>(needed) : 0;
      },
      out);
}

}  // namespace

std::wstring CstringToWstringWith(const std::string& narrow, MultiByteToWideCharFn to_wide) {
  const char* input = narrow.c_str();  // up to the first NUL
  if (*input == '\0') return std::wstring();
  std::wstring result;
  DWORD code = 0;
  const auto convert = [&](wchar_t* buffer, int size) { return to_wide(CP_UTF8, 0, input, -1, buffer, size); };
  if (!ConvertThroughSystem(static_cast<uint32_t>(std::char_traits<char>::length(input) + 1), convert,
                            &result, &code)) {
    ConversionFailed("CstringToWstring", code, input);
  }
  return result;
}

std::string WstringToCstringWith(const std::wstring& wide, WideCharToMultiByteFn to_narrow) {
  const wchar_t* input = wide.c_str();  // up to the first NUL
  if (*input == L'\0') return std::string();
  std::string result;
  DWORD code = 0;
  const auto convert = [&](char* buffer, int size) {
    return to_narrow(CP_UTF8, 0, input, -1, buffer, size, nullptr, nullptr);
  };
  if (!ConvertThroughSystem(static_cast<uint32_t>(std::char_traits<wchar_t>::length(input) + 1), convert,
                            &result, &code)) {
    ConversionFailed("WstringToCstring", code, WideToUtf8(input));
  }
  return result;
}

std::string SystemErrorText(uint32_t code) {
  // The system text is fetched wide and given as UTF-8, the encoding of every
  // narrow text in this program, whatever the ANSI code page is.
  std::wstring text;
  SystemMessage(code, &text);
  return "(error: " + DecimalUnsigned(code) + "): " + WideToUtf8(text);
}

std::string LastErrorText() {
  const DWORD code = ::GetLastError();
  return code == 0 ? std::string("success") : SystemErrorText(code);
}

std::wstring FormatWindowsError(uint32_t code) {
  if (code == 0) return std::wstring();
  std::wstring text;
  if (!SystemMessage(code, &text)) {
    const DWORD format_error = ::GetLastError();
    return L"Error code " + DecimalWide(code) +
           L"; cannot format message due to error code " + DecimalWide(format_error);
  }
  return text;
}

std::wstring ComposeErrorMessage(const wchar_t* file, int line, const wchar_t* operation,
                                 const std::wstring& argument,
                                 const std::wstring& message) {
  return std::wstring(L"ERROR: ") + file + L"(" + DecimalWide(line) + L"): " +
         operation + L"(" + argument + L"): " + message;
}

std::wstring ComposeErrorMessage(const wchar_t* file, int line, const wchar_t* operation,
                                 const std::wstring& argument, uint32_t code) {
  return ComposeErrorMessage(file, line, operation, argument, FormatWindowsError(code));
}

}  // namespace cobalt_util
