// A view of wide text that ends in a NUL: the one form a "...W" system call
// takes its text in, made from an owning string, a literal or a NUL-ended
// pointer without a copy. Where a function only reads a path and hands it to
// the system, it takes this. Portable code.
#ifndef COBALT_UTIL_PORTABLE_ZSTRING_VIEW_H_
#define COBALT_UTIL_PORTABLE_ZSTRING_VIEW_H_

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cobalt_util {

class ZWStringView {
 public:
  /// A NUL-ended text.
  ZWStringView(const wchar_t* text) : text_(text) {}
  /// An owning string's text (ours, or the standard one the tests use): any
  /// type whose c_str() gives its NUL-ended characters.
  template <typename S, typename = std::enable_if_t<
                            std::is_same_v<decltype(std::declval<const S&>().c_str()), const wchar_t*>>>
  ZWStringView(const S& text) : text_(text.c_str(), text.size()) {}

  /// The characters and the NUL after them, for the system.
  const wchar_t* c_str() const noexcept { return text_.data(); }
  size_t size() const noexcept { return text_.size(); }
  bool empty() const noexcept { return text_.empty(); }
  /// The text without its NUL, for everything else that reads.
  std::wstring_view view() const noexcept { return text_; }
  operator std::wstring_view() const noexcept { return text_; }

 private:
  std::wstring_view text_;  // text_.data()[text_.size()] is a NUL
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_ZSTRING_VIEW_H_
