// Portable code: no system calls.
#include "src/main/cpp/util/portable/text.h"

#include <iterator>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

String DecimalUnsigned(unsigned long long value) {
  // Enough for the largest 64-bit value, 18446744073709551615, which has 20 digits.
  char digits[20];
  size_t n = 0;
  // The test comes last so that zero still yields one digit.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Digits were stored lowest first (120 as '0', '2', '1'), so they are read backwards.
  return String(std::make_reverse_iterator(digits + n), std::make_reverse_iterator(digits));
}

String Decimal(long long value) {
  // The magnitude as unsigned: -LLONG_MIN does not fit a long long.
  const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  return (value < 0 ? "-" : "") + DecimalUnsigned(magnitude);
}

WString DecimalWide(long long value) {
  const String digits = Decimal(value);
  // Digits and "-" are ASCII, so widening each char gives the right wide character.
  return WString(digits.begin(), digits.end());
}

String ToTextModeLineEnds(std::string_view text) {
  String out;
  // Room for eight line ends; text with more just makes the string grow.
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

WString ToTextModeLineEnds(std::wstring_view text) {
  WString out;
  out.reserve(text.size() + 8);
  for (wchar_t c : text) {
    if (c == L'\n') out.push_back(L'\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace cobalt_util
