// The launcher's owning string types, one per kind of text: WString for
// wide text (UTF-16 on Windows: paths, arguments, command lines) and String
// for bytes and UTF-8 (launch data, the MANIFEST, the jar). What only reads
// takes a std::wstring_view or std::string_view.
//
// The subset of std::basic_string that the launcher uses, with the same
// meaning (positions, npos, the results of the searches), but without the
// short-string buffer: a string is a pointer, a length and a capacity, so
// that reading its length or its characters is one load, and every member
// that allocates lives once, out of line. A position past the end, and a
// length past max_size(), fail the way they fail for the standard type.
// Portable code.
#ifndef COBALT_UTIL_PORTABLE_OWNED_STRING_H_
#define COBALT_UTIL_PORTABLE_OWNED_STRING_H_

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cobalt_util {

template <typename Char>
class BasicString {
 public:
  using value_type = Char;
  using size_type = size_t;
  using traits_type = std::char_traits<Char>;
  using View = std::basic_string_view<Char>;
  using iterator = Char*;
  using const_iterator = const Char*;
  static constexpr size_t npos = static_cast<size_t>(-1);

  BasicString() noexcept = default;
  BasicString(const Char* text);  // NUL-ended
  BasicString(const Char* text, size_t n);
  BasicString(size_t n, Char c);
  explicit BasicString(View text) : BasicString(text.data(), text.size()) {}
  template <typename It, typename = std::enable_if_t<!std::is_integral_v<It>>>
  BasicString(It first, It last) {
    for (; first != last; ++first) push_back(static_cast<Char>(*first));
  }
  BasicString(const BasicString& other);
  // Out of line: GCC 12 stops with an internal error in the vector's
  // reallocation under LTO when this one is inline.
  BasicString(BasicString&& other) noexcept;
  ~BasicString();

  BasicString& operator=(const BasicString& other);
  BasicString& operator=(BasicString&& other) noexcept;
  BasicString& operator=(View text) { return assign(text); }
  BasicString& operator=(const Char* text) { return assign(View(text)); }

  /// The most characters a string can hold; growing past it fails as
  /// positions past the end do.
  static size_t max_size() noexcept;

  // Reading.
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const Char* data() const noexcept { return data_; }
  Char* data() noexcept { return data_; }
  const Char* c_str() const noexcept { return data_; }
  Char& operator[](size_t i) noexcept { return data_[i]; }
  Char operator[](size_t i) const noexcept { return data_[i]; }
  Char& front() noexcept { return data_[0]; }
  Char front() const noexcept { return data_[0]; }
  Char& back() noexcept { return data_[size_ - 1]; }
  Char back() const noexcept { return data_[size_ - 1]; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  operator View() const noexcept { return View(data_, size_); }

  /// The characters from `pos` (at most the size), at most `n` of them: a
  /// view into this string, valid while it is unchanged (a copy is made by
  /// constructing a string from it).
  View substr(size_t pos = 0, size_t n = npos) const;
  int compare(View other) const noexcept { return AsView().compare(other); }
  int compare(size_t pos, size_t n, View other) const;

  // The searches of the standard string: the first (last) position at or
  // after (at or before) `pos`, or npos.
  size_t find(View text, size_t pos = 0) const noexcept { return AsView().find(text, pos); }
  size_t find(Char c, size_t pos = 0) const noexcept { return AsView().find(c, pos); }
  size_t rfind(View text, size_t pos = npos) const noexcept { return AsView().rfind(text, pos); }
  size_t rfind(Char c, size_t pos = npos) const noexcept { return AsView().rfind(c, pos); }
  size_t find_first_of(View set, size_t pos = 0) const noexcept { return AsView().find_first_of(set, pos); }
  size_t find_first_of(Char c, size_t pos = 0) const noexcept { return AsView().find(c, pos); }
  size_t find_last_of(View set, size_t pos = npos) const noexcept { return AsView().find_last_of(set, pos); }
  size_t find_last_of(Char c, size_t pos = npos) const noexcept { return AsView().rfind(c, pos); }
  size_t find_first_not_of(View set, size_t pos = 0) const noexcept {
    return AsView().find_first_not_of(set, pos);
  }
  size_t find_last_not_of(View set, size_t pos = npos) const noexcept {
    return AsView().find_last_not_of(set, pos);
  }

  // Changing. Text given may be part of this string.
  BasicString& assign(View text) { return replace(0, size_, text); }
  BasicString& assign(const Char* text, size_t n) { return assign(View(text, n)); }
  BasicString& assign(size_t n, Char c);
  BasicString& append(View text);
  BasicString& append(const Char* text, size_t n) { return append(View(text, n)); }
  BasicString& append(View text, size_t pos, size_t n);
  BasicString& append(size_t n, Char c);
  BasicString& operator+=(View text) { return append(text); }
  BasicString& operator+=(const BasicString& text) { return append(text.AsView()); }
  BasicString& operator+=(const Char* text) { return append(View(text)); }
  BasicString& operator+=(Char c) {
    push_back(c);
    return *this;
  }
  void push_back(Char c);
  void pop_back() noexcept { data_[--size_] = Char(); }
  BasicString& insert(size_t pos, View text) { return replace(pos, 0, text); }
  BasicString& insert(size_t pos, size_t n, Char c);
  BasicString& erase(size_t pos = 0, size_t n = npos);
  /// Puts `text` in place of at most `n` characters from `pos`.
  BasicString& replace(size_t pos, size_t n, View text);
  void resize(size_t n, Char c = Char());
  void reserve(size_t n);
  void clear() noexcept;

 private:
  View AsView() const noexcept { return View(data_, size_); }
  void Release() noexcept;
  void Free() noexcept;
  // Room for `n` characters and the NUL, the text kept.
  void Grow(size_t n);

  // The empty state's one NUL, shared by every empty string, in read-only
  // memory: a stray write through an empty string's operator[] or data()
  // faults at once instead of changing every empty string.
  static const Char kEmpty[1];
  Char* data_ = const_cast<Char*>(kEmpty);  // NUL-ended; kEmpty while nothing is allocated
  size_t size_ = 0;
  size_t capacity_ = 0;  // 0 while data_ is kEmpty
};

extern template class BasicString<char>;
extern template class BasicString<wchar_t>;

using String = BasicString<char>;
using WString = BasicString<wchar_t>;

// Concatenation: one allocation for the result, or the left operand's
// buffer grown when it is a temporary.
template <typename Char>
BasicString<Char> operator+(std::basic_string_view<Char> a, std::basic_string_view<Char> b);
template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, std::basic_string_view<Char> b);

template <typename Char>
BasicString<Char> operator+(const BasicString<Char>& a, const BasicString<Char>& b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(const BasicString<Char>& a, std::basic_string_view<Char> b) {
  return std::basic_string_view<Char>(a) + b;
}
template <typename Char>
BasicString<Char> operator+(const BasicString<Char>& a, const Char* b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(const BasicString<Char>& a, Char b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(&b, 1);
}
template <typename Char>
BasicString<Char> operator+(std::basic_string_view<Char> a, const BasicString<Char>& b) {
  return a + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(const Char* a, const BasicString<Char>& b) {
  return std::basic_string_view<Char>(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(Char a, const BasicString<Char>& b) {
  return std::basic_string_view<Char>(&a, 1) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, const BasicString<Char>& b) {
  return std::move(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, const Char* b) {
  return std::move(a) + std::basic_string_view<Char>(b);
}
template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, Char b) {
  a.push_back(b);
  return std::move(a);
}

template <typename Char>
bool operator==(const BasicString<Char>& a, const BasicString<Char>& b) noexcept {
  return std::basic_string_view<Char>(a) == std::basic_string_view<Char>(b);
}
template <typename Char>
bool operator==(const BasicString<Char>& a, std::basic_string_view<Char> b) noexcept {
  return std::basic_string_view<Char>(a) == b;
}
template <typename Char>
bool operator==(std::basic_string_view<Char> a, const BasicString<Char>& b) noexcept {
  return a == std::basic_string_view<Char>(b);
}
template <typename Char>
bool operator==(const BasicString<Char>& a, const Char* b) noexcept {
  return std::basic_string_view<Char>(a) == std::basic_string_view<Char>(b);
}
template <typename Char>
bool operator==(const Char* a, const BasicString<Char>& b) noexcept {
  return b == a;
}
template <typename Char, typename T>
bool operator!=(const BasicString<Char>& a, const T& b) noexcept {
  return !(a == b);
}
template <typename Char>
bool operator!=(std::basic_string_view<Char> a, const BasicString<Char>& b) noexcept {
  return !(a == b);
}
template <typename Char>
bool operator!=(const Char* a, const BasicString<Char>& b) noexcept {
  return !(b == a);
}
template <typename Char>
bool operator<(const BasicString<Char>& a, const BasicString<Char>& b) noexcept {
  return std::basic_string_view<Char>(a) < std::basic_string_view<Char>(b);
}

}  // namespace cobalt_util

// The launcher's code names them as its own.
namespace wharf::launcher {
using cobalt_util::String;
using cobalt_util::WString;
}  // namespace wharf::launcher

#endif  // COBALT_UTIL_PORTABLE_OWNED_STRING_H_
