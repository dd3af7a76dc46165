// Portable code: no system calls.
#include "src/main/cpp/util/portable/owned_string.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#if defined(_LIBCPP_VERSION) && !defined(__cpp_exceptions)
#include <__verbose_abort>
#endif

namespace cobalt_util {
namespace {

template <typename Char>
void Copy(Char* to, const Char* from, size_t n) {
  if (n != 0) std::memmove(to, from, n * sizeof(Char));
}

// A position past the end or a length past the limit fails as it does for
// the standard string, and the same way with both runtimes: a throw where
// the build has exceptions (the tests, the launchdata command); without
// them, the runtime's own failure handler, which the launchers replace
// (toolchain/) with a "LAUNCHER ERROR: Internal error" line and status 1.
// (libc++ 16 aborts in its inline checks without calling any handler, so
// the checks are made here, not left to the view or the allocator.)
[[noreturn]] __attribute__((noinline)) void Fail(const char* what, bool length) {
#if defined(__cpp_exceptions)
  if (length) throw std::length_error(what);
  throw std::out_of_range(what);
#elif defined(_LIBCPP_VERSION)
  static_cast<void>(length);
  std::__libcpp_verbose_abort("%s", what);
#else
  if (length) std::__throw_length_error(what);
  std::__throw_out_of_range(what);
#endif
}

void CheckPosition(size_t size, size_t pos) {
  if (pos > size) Fail("string position past the end", false);
}

// Fails unless `size` + `more` characters fit under `limit`.
void CheckGrowth(size_t size, size_t more, size_t limit) {
  if (more > limit - size) Fail("string length past the limit", true);
}

}  // namespace

template <typename Char>
size_t BasicString<Char>::max_size() noexcept {
  // As the standard string: the byte count of the buffer, its NUL included,
  // fits in a difference of pointers.
  return static_cast<size_t>(PTRDIFF_MAX) / sizeof(Char) - 1;
}

template <typename Char>
const Char BasicString<Char>::kEmpty[1] = {Char()};

template <typename Char>
BasicString<Char>::BasicString(const Char* text) : BasicString(text, std::char_traits<Char>::length(text)) {}

template <typename Char>
BasicString<Char>::BasicString(const Char* text, size_t n) {
  if (n == 0) return;
  Grow(n);
  Copy(data_, text, n);
  size_ = n;
  data_[n] = Char();
}

template <typename Char>
BasicString<Char>::BasicString(size_t n, Char c) {
  append(n, c);
}

template <typename Char>
BasicString<Char>::BasicString(const BasicString& other) : BasicString(other.data_, other.size_) {}

template <typename Char>
BasicString<Char>::BasicString(BasicString&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.Release();
}

// Kept out of line even under link-time optimisation: a call is shorter
// than the test and the free at each of the many places a string ends.
template <typename Char>
__attribute__((noinline)) BasicString<Char>::~BasicString() {
  Free();
}

template <typename Char>
BasicString<Char>& BasicString<Char>::operator=(const BasicString& other) {
  if (this != &other) assign(other.AsView());
  return *this;
}

template <typename Char>
BasicString<Char>& BasicString<Char>::operator=(BasicString&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.Release();
  }
  return *this;
}

template <typename Char>
void BasicString<Char>::Release() noexcept {
  data_ = const_cast<Char*>(kEmpty);
  size_ = 0;
  capacity_ = 0;
}

template <typename Char>
void BasicString<Char>::Free() noexcept {
  if (capacity_ != 0) std::allocator<Char>().deallocate(data_, capacity_ + 1);
}

template <typename Char>
void BasicString<Char>::Grow(size_t n) {
  if (n <= capacity_) return;
  CheckGrowth(0, n, max_size());
  // At least double, so that appending one by one stays linear.
  size_t capacity = capacity_ < max_size() / 2 ? capacity_ * 2 : max_size();
  if (capacity < n) capacity = n;
  if (capacity < 15) capacity = 15;
  // The launcher's allocation operator ends it with a message when memory
  // runs out.
  Char* grown = std::allocator<Char>().allocate(capacity + 1);
  Copy(grown, data_, size_);
  grown[size_] = Char();
  Free();
  data_ = grown;
  capacity_ = capacity;
}

template <typename Char>
typename BasicString<Char>::View BasicString<Char>::substr(size_t pos, size_t n) const {
  CheckPosition(size_, pos);
  return AsView().substr(pos, n);
}

template <typename Char>
BasicString<Char>& BasicString<Char>::append(View text, size_t pos, size_t n) {
  CheckPosition(text.size(), pos);
  return append(text.substr(pos, n));
}

template <typename Char>
int BasicString<Char>::compare(size_t pos, size_t n, View other) const {
  CheckPosition(size_, pos);
  return AsView().substr(pos, n).compare(other);
}

template <typename Char>
BasicString<Char>& BasicString<Char>::assign(size_t n, Char c) {
  clear();
  return append(n, c);
}

template <typename Char>
BasicString<Char>& BasicString<Char>::append(View text) {
  return replace(size_, 0, text);
}

template <typename Char>
BasicString<Char>& BasicString<Char>::append(size_t n, Char c) {
  return insert(size_, n, c);
}

template <typename Char>
void BasicString<Char>::push_back(Char c) {
  if (size_ + 1 > capacity_) Grow(size_ + 1);
  data_[size_++] = c;
  data_[size_] = Char();
}

template <typename Char>
BasicString<Char>& BasicString<Char>::insert(size_t pos, size_t n, Char c) {
  CheckPosition(size_, pos);
  if (n == 0) return *this;
  CheckGrowth(size_, n, max_size());
  Grow(size_ + n);
  Copy(data_ + pos + n, data_ + pos, size_ - pos);
  for (size_t i = 0; i < n; ++i) data_[pos + i] = c;
  size_ += n;
  data_[size_] = Char();
  return *this;
}

template <typename Char>
BasicString<Char>& BasicString<Char>::erase(size_t pos, size_t n) {
  return replace(pos, n, View());
}

template <typename Char>
BasicString<Char>& BasicString<Char>::replace(size_t pos, size_t n, View text) {
  CheckPosition(size_, pos);
  if (n > size_ - pos) n = size_ - pos;
  CheckGrowth(size_ - n, text.size(), max_size());
  const size_t size = size_ - n + text.size();
  if (size == 0) {
    clear();
    return *this;
  }
  // `text` may lie in this string: it is read from a copy when the buffer
  // moves or the characters it covers shift.
  const bool inside = text.data() >= data_ && text.data() <= data_ + size_;
  if (inside && (size > capacity_ || text.size() != n)) {
    const BasicString copy(text.data(), text.size());
    return replace(pos, n, copy.AsView());
  }
  Grow(size);
  Copy(data_ + pos + text.size(), data_ + pos + n, size_ - pos - n);
  Copy(data_ + pos, text.data(), text.size());
  size_ = size;
  data_[size_] = Char();
  return *this;
}

template <typename Char>
void BasicString<Char>::resize(size_t n, Char c) {
  if (n > size_) {
    append(n - size_, c);
  } else if (n < size_) {
    size_ = n;
    data_[n] = Char();
  }
}

template <typename Char>
void BasicString<Char>::reserve(size_t n) {
  if (n > capacity_) Grow(n);
}

template <typename Char>
void BasicString<Char>::clear() noexcept {
  if (capacity_ == 0) return;  // nothing to write in kEmpty
  size_ = 0;
  data_[0] = Char();
}

template <typename Char>
BasicString<Char> operator+(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  BasicString<Char> out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

template <typename Char>
BasicString<Char> operator+(BasicString<Char>&& a, std::basic_string_view<Char> b) {
  return std::move(a.append(b));
}

template class BasicString<char>;
template class BasicString<wchar_t>;
template String operator+(std::string_view, std::string_view);
template WString operator+(std::wstring_view, std::wstring_view);
template String operator+(String&&, std::string_view);
template WString operator+(WString&&, std::wstring_view);

}  // namespace cobalt_util
