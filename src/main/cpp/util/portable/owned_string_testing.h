// What the tests need of the launcher's string types and the launcher does
// not: mixing them with the standard string the tests' harness uses, and
// printing them in failure messages. Portable code.
#ifndef COBALT_UTIL_PORTABLE_OWNED_STRING_TESTING_H_
#define COBALT_UTIL_PORTABLE_OWNED_STRING_TESTING_H_

#include <iosfwd>
#include <string>
#include <string_view>

#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// The text (wide text as UTF-8), for the tests' failure messages.
std::ostream& operator<<(std::ostream& out, const String& text);
std::ostream& operator<<(std::ostream& out, const WString& text);

template <typename Char>
BasicString<Char> operator+(const BasicString<Char>& a, const std::basic_string<Char>& b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, const std::basic_string<Char>& b) {
  return std::move(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(const std::basic_string<Char>& a, const BasicString<Char>& b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
bool operator==(const BasicString<Char>& a, const std::basic_string<Char>& b) noexcept {
  return std::basic_string_view<Char>(a) == std::basic_string_view<Char>(b);
}
template <typename Char>
bool operator==(const std::basic_string<Char>& a, const BasicString<Char>& b) noexcept {
  return b == a;
}

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_OWNED_STRING_TESTING_H_
