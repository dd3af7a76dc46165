// Portable code: no system calls.
#include "launcher/portable/message_format.h"

#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

WString FormatMessageV(const char* format, va_list args) {
  WString out;
  const char* text = format;  // the literal text not yet widened
  // Widens a whole literal run at once. '%' is ASCII, so stopping at it never splits a multibyte
  // UTF-8 character.
  const auto flush = [&](const char* end) {
    out += cobalt_util::Utf8ToWide(std::string_view(text, static_cast<size_t>(end - text)));
  };
  const char* p = format;
  for (; *p != '\0'; ++p) {
    if (*p != '%') continue;
    flush(p);
    // Each recognised branch leaves p on the conversion's last character, as the loop's ++p then
    // steps past it: for "%ls", on the 's'.
    const char* conversion = p + 1;
    if (conversion[0] == '%') {
      out.push_back(L'%');
      p = conversion;
    } else if (conversion[0] == 'l' && conversion[1] == 's') {
      const wchar_t* s = va_arg(args, const wchar_t*);
      out += s ? s : L"(null)";
      p = conversion + 1;
    } else if (conversion[0] == 's' || (conversion[0] == 'h' && conversion[1] == 's')) {
      const char* s = va_arg(args, const char*);
      out += cobalt_util::Utf8ToWide(s ? s : "(null)");
      p = conversion[0] == 's' ? conversion : conversion + 1;
    } else if (conversion[0] == 'd') {
      out += cobalt_util::DecimalWide(va_arg(args, int));
      p = conversion;
    } else if (conversion[0] == 'u') {
      out += cobalt_util::DecimalWide(va_arg(args, unsigned));
      p = conversion;
    } else {
      // No argument is taken, so later conversions still match theirs. p stays on the '%' and the
      // literal run restarts just after it: "%q" yields "%", then "q". A '%' ending the format
      // works too, since ++p then reaches the terminator.
      out.push_back(L'%');  // not a conversion this program uses: kept as text
    }
    text = p + 1;
  }
  // Adds the text after the last conversion, or the whole format if it has none.
  flush(p);
  return out;
}

WString FormatMessageText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WString s = FormatMessageV(format, args);
  va_end(args);
  return s;
}

}  // namespace wharf::launcher
