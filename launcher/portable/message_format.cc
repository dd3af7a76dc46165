// Portable code: no system calls.
#include "launcher/portable/message_format.h"

#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"

namespace wharf::launcher {

std::wstring FormatMessageV(const wchar_t* format, va_list args) {
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    if (*p != L'%') {
      out.push_back(*p);
      continue;
    }
    const wchar_t* conversion = p + 1;
    if (conversion[0] == L'%') {
      out.push_back(L'%');
      p = conversion;
    } else if (conversion[0] == L's' || (conversion[0] == L'l' && conversion[1] == L's')) {
      const wchar_t* s = va_arg(args, const wchar_t*);
      out += s ? s : L"(null)";
      p = conversion[0] == L's' ? conversion : conversion + 1;
    } else if (conversion[0] == L'h' && conversion[1] == L's') {
      const char* s = va_arg(args, const char*);
      out += cobalt_util::Utf8ToWide(s ? s : "(null)");
      p = conversion + 1;
    } else if (conversion[0] == L'd') {
      out += cobalt_util::DecimalWide(va_arg(args, int));
      p = conversion;
    } else if (conversion[0] == L'u') {
      out += cobalt_util::DecimalWide(va_arg(args, unsigned));
      p = conversion;
    } else {
      out.push_back(L'%');  // not a conversion this program uses: kept as text
    }
  }
  return out;
}

std::wstring FormatMessageText(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring s = FormatMessageV(format, args);
  va_end(args);
  return s;
}

}  // namespace wharf::launcher
