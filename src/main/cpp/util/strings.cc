#include "src/main/cpp/util/strings.h"

#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {
namespace {

// The system's text for `code`, without the line break and spaces it ends
// in (whoever prints it ends the line), its inserts ("%1") filled with
// `insert` or removed; false (and GetLastError() telling why) when it has
// none.
bool SystemMessage(DWORD code, WString* text, std::wstring_view insert = std::wstring_view()) {
  // Every insert a message can hold ("%1" to "%99") reads the one text: the
  // system fills them all, and an empty one leaves none.
  const WString fill(insert);
  DWORD_PTR inserts[99];
  for (DWORD_PTR& i : inserts) i = reinterpret_cast<DWORD_PTR>(fill.c_str());
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0,
      reinterpret_cast<va_list*>(inserts));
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

WString CstringToWstring(std::string_view narrow) { return Utf8ToWide(narrow.substr(0, narrow.find('\0'))); }

String WstringToCstring(std::wstring_view wide) { return WideToUtf8(wide.substr(0, wide.find(L'\0'))); }

String SystemErrorText(uint32_t code, std::wstring_view insert) {
  // The system text is fetched wide and given as UTF-8, the encoding of every
  // narrow text in this program, whatever the ANSI code page is.
  WString text;
  SystemMessage(code, &text, insert);
  return "(error: " + DecimalUnsigned(code) + "): " + WideToUtf8(text);
}

String LastErrorText() {
  const DWORD code = ::GetLastError();
  return code == 0 ? String("success") : SystemErrorText(code);
}

WString FormatWindowsError(uint32_t code) {
  if (code == 0) return WString();
  WString text;
  if (!SystemMessage(code, &text)) {
    const DWORD format_error = ::GetLastError();
    return L"Error code " + DecimalWide(code) +
           L"; cannot format message due to error code " + DecimalWide(format_error);
  }
  return text;
}

WString ComposeErrorMessage(const wchar_t* file, int line, const wchar_t* operation,
                                 const WString& argument,
                                 const WString& message) {
  return WString(L"ERROR: ") + file + L"(" + DecimalWide(line) + L"): " +
         operation + L"(" + argument + L"): " + message;
}

WString ComposeErrorMessage(const wchar_t* file, int line, const wchar_t* operation,
                                 const WString& argument, uint32_t code) {
  return ComposeErrorMessage(file, line, operation, argument, FormatWindowsError(code));
}

}  // namespace cobalt_util
