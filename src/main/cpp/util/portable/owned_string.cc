// Portable code: no system calls.
#include "src/main/cpp/util/portable/owned_string.h"

#include <cstring>
#include <memory>

namespace cobalt_util {
namespace {

template <typename Char>
void Copy(Char* to, const Char* from, size_t n) {
  if (n != 0) std::memmove(to, from, n * sizeof(Char));
}

// A position past the end fails as it does for the standard string: the
// view's own check, which the toolchain's handlers (toolchain/) turn into a
// "LAUNCHER ERROR: Internal error" line and status 1.
template <typename Char>
void CheckPosition(std::basic_string_view<Char> text, size_t pos) {
  static_cast<void>(text.substr(pos, 0));
}

}  // namespace

template <typename Char>
Char BasicString<Char>::kEmpty[1] = {Char()};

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
  data_ = kEmpty;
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
  // At least double, so that appending one by one stays linear.
  size_t capacity = capacity_ * 2;
  if (capacity < n) capacity = n;
  if (capacity < 15) capacity = 15;
  // The allocator refuses a size past its limit, and the launcher's
  // allocation operator ends it with a message when memory runs out.
  Char* grown = std::allocator<Char>().allocate(capacity + 1 != 0 ? capacity + 1 : capacity);
  Copy(grown, data_, size_);
  grown[size_] = Char();
  Free();
  data_ = grown;
  capacity_ = capacity;
}

template <typename Char>
BasicString<Char> BasicString<Char>::substr(size_t pos, size_t n) const {
  const View part = AsView().substr(pos, n);
  return BasicString(part.data(), part.size());
}

template <typename Char>
int BasicString<Char>::compare(size_t pos, size_t n, View other) const {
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
  CheckPosition(AsView(), pos);
  if (n == 0) return *this;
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
  CheckPosition(AsView(), pos);
  if (n > size_ - pos) n = size_ - pos;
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
