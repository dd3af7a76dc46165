// The launcher's one owning type for wide text (UTF-16 on Windows): paths,
// arguments, command lines. What only reads takes a std::wstring_view.
//
// The subset of std::wstring that the launcher uses, with the same meaning
// (positions, npos, the results of the searches), but without the
// short-string buffer: a string is a pointer, a length and a capacity, so
// that reading its length or its characters is one load, and every member
// that allocates lives once, out of line. An index past the end where the
// standard type would throw ends the process instead, as the launcher has
// no exceptions. Portable code.
#ifndef COBALT_UTIL_PORTABLE_WIDE_STRING_H_
#define COBALT_UTIL_PORTABLE_WIDE_STRING_H_

#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cobalt_util {

class WString;

/// True for an owning string of wide text other than WString (such as the
/// tests' harness's), which converts to and mixes with WString.
template <typename S, typename = void>
struct IsOtherWideString : std::false_type {};
template <typename S>
struct IsOtherWideString<S, std::enable_if_t<std::is_class_v<S> && !std::is_same_v<S, WString> &&
                                             std::is_same_v<decltype(std::declval<const S&>().c_str()),
                                                            const wchar_t*>>> : std::true_type {};
template <typename S>
constexpr bool kIsOtherWideString = IsOtherWideString<S>::value;

class WString {
 public:
  using value_type = wchar_t;
  using size_type = size_t;
  using traits_type = std::char_traits<wchar_t>;
  using iterator = wchar_t*;
  using const_iterator = const wchar_t*;
  static constexpr size_t npos = static_cast<size_t>(-1);

  WString() noexcept = default;
  WString(const wchar_t* text);  // NUL-ended
  WString(const wchar_t* text, size_t n);
  WString(size_t n, wchar_t c);
  explicit WString(std::wstring_view text) : WString(text.data(), text.size()) {}
  /// From another owning string of wide text (the tests' harness has its
  /// own), as std::wstring converts from a view.
  template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
  WString(const S& text) : WString(text.data(), text.size()) {}
  template <typename It, typename = std::enable_if_t<!std::is_integral_v<It>>>
  WString(It first, It last) {
    for (; first != last; ++first) push_back(static_cast<wchar_t>(*first));
  }
  WString(const WString& other);
  WString(WString&& other) noexcept;
  ~WString();

  WString& operator=(const WString& other);
  WString& operator=(WString&& other) noexcept;
  WString& operator=(std::wstring_view text) { return assign(text); }
  WString& operator=(const wchar_t* text) { return assign(std::wstring_view(text)); }

  // Reading.
  size_t size() const noexcept { return size_; }
  size_t length() const noexcept { return size_; }
  size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  const wchar_t* data() const noexcept { return data_; }
  wchar_t* data() noexcept { return data_; }
  const wchar_t* c_str() const noexcept { return data(); }
  wchar_t& operator[](size_t i) noexcept { return data_[i]; }
  wchar_t operator[](size_t i) const noexcept { return data()[i]; }
  wchar_t& front() noexcept { return data_[0]; }
  wchar_t front() const noexcept { return data_[0]; }
  wchar_t& back() noexcept { return data_[size_ - 1]; }
  wchar_t back() const noexcept { return data_[size_ - 1]; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  operator std::wstring_view() const noexcept { return std::wstring_view(data(), size_); }

  /// The characters from `pos` (at most the size), at most `n` of them.
  WString substr(size_t pos = 0, size_t n = npos) const;
  int compare(std::wstring_view other) const noexcept { return View().compare(other); }
  int compare(size_t pos, size_t n, std::wstring_view other) const;

  // The searches of std::wstring: the first (last) position at or after
  // (at or before) `pos`, or npos.
  size_t find(std::wstring_view text, size_t pos = 0) const noexcept { return View().find(text, pos); }
  size_t find(wchar_t c, size_t pos = 0) const noexcept { return View().find(c, pos); }
  size_t rfind(std::wstring_view text, size_t pos = npos) const noexcept { return View().rfind(text, pos); }
  size_t rfind(wchar_t c, size_t pos = npos) const noexcept { return View().rfind(c, pos); }
  size_t find_first_of(std::wstring_view set, size_t pos = 0) const noexcept {
    return View().find_first_of(set, pos);
  }
  size_t find_first_of(wchar_t c, size_t pos = 0) const noexcept { return View().find(c, pos); }
  size_t find_last_of(std::wstring_view set, size_t pos = npos) const noexcept {
    return View().find_last_of(set, pos);
  }
  size_t find_last_of(wchar_t c, size_t pos = npos) const noexcept { return View().rfind(c, pos); }
  size_t find_first_not_of(std::wstring_view set, size_t pos = 0) const noexcept {
    return View().find_first_not_of(set, pos);
  }
  size_t find_last_not_of(std::wstring_view set, size_t pos = npos) const noexcept {
    return View().find_last_not_of(set, pos);
  }

  // Changing. Text given may be part of this string.
  WString& assign(std::wstring_view text) { return replace(0, size_, text); }
  WString& assign(const wchar_t* text, size_t n) { return assign(std::wstring_view(text, n)); }
  WString& assign(size_t n, wchar_t c);
  WString& append(std::wstring_view text);
  WString& append(const wchar_t* text, size_t n) { return append(std::wstring_view(text, n)); }
  WString& append(size_t n, wchar_t c);
  WString& operator+=(std::wstring_view text) { return append(text); }
  WString& operator+=(const WString& text) { return append(text.View()); }
  WString& operator+=(const wchar_t* text) { return append(std::wstring_view(text)); }
  WString& operator+=(wchar_t c) { push_back(c); return *this; }
  void push_back(wchar_t c);
  void pop_back() noexcept { data_[--size_] = L'\0'; }
  WString& insert(size_t pos, std::wstring_view text) { return replace(pos, 0, text); }
  WString& insert(size_t pos, size_t n, wchar_t c);
  WString& erase(size_t pos = 0, size_t n = npos);
  /// Puts `text` in place of at most `n` characters from `pos`.
  WString& replace(size_t pos, size_t n, std::wstring_view text);
  void resize(size_t n, wchar_t c = L'\0');
  void reserve(size_t n);
  void clear() noexcept;
  void swap(WString& other) noexcept;

 private:
  std::wstring_view View() const noexcept { return std::wstring_view(data(), size_); }
  void Release() noexcept;
  // Room for `n` characters and the NUL, the text kept.
  void Grow(size_t n);

  static wchar_t kEmpty[1];
  wchar_t* data_ = kEmpty;  // NUL-ended; kEmpty while nothing is allocated
  size_t size_ = 0;
  size_t capacity_ = 0;  // 0 while data_ is kEmpty
};

WString operator+(const WString& a, const WString& b);
WString operator+(const WString& a, std::wstring_view b);
WString operator+(const WString& a, const wchar_t* b);
WString operator+(const WString& a, wchar_t b);
WString operator+(std::wstring_view a, const WString& b);
WString operator+(const wchar_t* a, const WString& b);
WString operator+(wchar_t a, const WString& b);
WString operator+(WString&& a, const WString& b);
WString operator+(WString&& a, std::wstring_view b);
WString operator+(WString&& a, const wchar_t* b);
WString operator+(WString&& a, wchar_t b);

inline bool operator==(const WString& a, const WString& b) noexcept {
  return std::wstring_view(a) == std::wstring_view(b);
}
inline bool operator==(const WString& a, std::wstring_view b) noexcept { return std::wstring_view(a) == b; }
inline bool operator==(std::wstring_view a, const WString& b) noexcept { return a == std::wstring_view(b); }
inline bool operator==(const WString& a, const wchar_t* b) noexcept {
  return std::wstring_view(a) == std::wstring_view(b);
}
inline bool operator==(const wchar_t* a, const WString& b) noexcept { return b == a; }
template <typename T>
bool operator!=(const WString& a, const T& b) noexcept { return !(a == b); }
inline bool operator!=(std::wstring_view a, const WString& b) noexcept { return !(a == b); }
inline bool operator!=(const wchar_t* a, const WString& b) noexcept { return !(b == a); }
inline bool operator<(const WString& a, const WString& b) noexcept {
  return std::wstring_view(a) < std::wstring_view(b);
}

template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
WString operator+(const WString& a, const S& b) {
  return a + std::wstring_view(b.data(), b.size());
}
template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
WString operator+(WString&& a, const S& b) {
  return std::move(a) + std::wstring_view(b.data(), b.size());
}
template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
WString operator+(const S& a, const WString& b) {
  return std::wstring_view(a.data(), a.size()) + b;
}
template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
bool operator==(const WString& a, const S& b) noexcept {
  return std::wstring_view(a) == std::wstring_view(b.data(), b.size());
}
template <typename S, typename = std::enable_if_t<kIsOtherWideString<S>>>
bool operator==(const S& a, const WString& b) noexcept {
  return b == a;
}

inline void swap(WString& a, WString& b) noexcept { a.swap(b); }

/// The text as UTF-8, for the tests' failure messages (in its own file, so
/// that nothing of the streams reaches the launcher).
std::ostream& operator<<(std::ostream& out, const WString& text);

}  // namespace cobalt_util

// The launcher's code names it as its own.
namespace wharf::launcher {
using cobalt_util::WString;
}  // namespace wharf::launcher

#endif  // COBALT_UTIL_PORTABLE_WIDE_STRING_H_
