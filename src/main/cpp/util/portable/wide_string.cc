// Portable code: no system calls.
#include "src/main/cpp/util/portable/wide_string.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace cobalt_util {
namespace {

// Where the standard type would throw: the launcher has no exceptions.
[[noreturn]] void OutOfRange() { std::abort(); }

// memmove, because insert and replace shift text within one buffer. The zero check keeps the null
// pointer of an empty view away from it.
void Copy(wchar_t* to, const wchar_t* from, size_t n) {
  if (n != 0) std::memmove(to, from, n * sizeof(wchar_t));
}

}  // namespace

// Shared by the strings that own no buffer, so that data_ still points at a terminator. A
// capacity_ of 0 marks this state: such a data_ must be neither freed nor written.
wchar_t WString::kEmpty[1] = {L'\0'};

WString::WString(const wchar_t* text) : WString(text, std::char_traits<wchar_t>::length(text)) {}

WString::WString(const wchar_t* text, size_t n) {
  if (n == 0) return;
  Grow(n);
  Copy(data_, text, n);
  size_ = n;
  data_[n] = L'\0';
}

WString::WString(size_t n, wchar_t c) { append(n, c); }

WString::WString(const WString& other) : WString(other.data_, other.size_) {}

// Takes over the buffer without copying characters; `other` must then let go of it, or both
// destructors would free it.
WString::WString(WString&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.Release();
}

__attribute__((noinline)) WString::~WString() {
  if (capacity_ != 0) std::free(data_);
}

WString& WString::operator=(const WString& other) {
  if (this != &other) assign(other.View());
  return *this;
}

WString& WString::operator=(WString&& other) noexcept {
  // Without this check a self-move would free the buffer it is about to keep.
  if (this != &other) {
    if (capacity_ != 0) std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.Release();
  }
  return *this;
}

// Forgets the buffer without freeing it: the caller has to have taken it over already.
void WString::Release() noexcept {
  data_ = kEmpty;
  size_ = 0;
  capacity_ = 0;
}

// Makes room for n characters plus the terminator and keeps the text. The buffer may move, so
// pointers into it don't survive a call that grows.
void WString::Grow(size_t n) {
  if (n <= capacity_ && capacity_ != 0) return;
  // Half the addressable maximum, so that neither the doubling nor the byte count below can
  // overflow.
  if (n > (static_cast<size_t>(-1) / sizeof(wchar_t)) / 2 - 1) OutOfRange();
  // At least double, so that appending one by one stays linear.
  size_t capacity = capacity_ * 2;
  // From capacity 15, a 16th character leads to 30, while a request for 100 gets exactly 100.
  if (capacity < n) capacity = n;
  if (capacity < 15) capacity = 15;
  wchar_t* grown = static_cast<wchar_t*>(std::malloc((capacity + 1) * sizeof(wchar_t)));
  Copy(grown, data_, size_);
  grown[size_] = L'\0';
  if (capacity_ != 0) std::free(data_);
  data_ = grown;
  capacity_ = capacity;
}

WString WString::substr(size_t pos, size_t n) const {
  if (pos > size_) OutOfRange();
  // Compared with what is left rather than as pos + n, which could wrap around for a huge n. A pos
  // equal to the size gives an empty string.
  return WString(data_ + pos, n < size_ - pos ? n : size_ - pos);
}

int WString::compare(size_t pos, size_t n, std::wstring_view other) const {
  if (pos > size_) OutOfRange();
  return View().substr(pos, n).compare(other);
}

WString& WString::assign(size_t n, wchar_t c) {
  // Keeps the buffer, so the append can reuse it.
  clear();
  return append(n, c);
}

// Goes through replace so that a string can be appended to itself.
WString& WString::append(std::wstring_view text) { return replace(size_, 0, text); }

WString& WString::append(size_t n, wchar_t c) { return insert(size_, n, c); }

void WString::push_back(wchar_t c) {
  if (size_ + 1 > capacity_) Grow(size_ + 1);
  data_[size_++] = c;
  data_[size_] = L'\0';
}

WString& WString::insert(size_t pos, size_t n, wchar_t c) {
  if (pos > size_) OutOfRange();
  if (n == 0) return *this;
  Grow(size_ + n);
  // The tail moves up first; filling first would overwrite it.
  Copy(data_ + pos + n, data_ + pos, size_ - pos);
  for (size_t i = 0; i < n; ++i) data_[pos + i] = c;
  size_ += n;
  data_[size_] = L'\0';
  return *this;
}

WString& WString::erase(size_t pos, size_t n) { return replace(pos, n, std::wstring_view()); }

WString& WString::replace(size_t pos, size_t n, std::wstring_view text) {
  if (pos > size_) OutOfRange();
  if (n > size_ - pos) n = size_ - pos;
  const size_t size = size_ - n + text.size();
  // Leaves before the terminator is written below, since a string without a buffer points at the
  // shared kEmpty.
  if (size == 0) {
    clear();
    return *this;
  }
  // `text` may lie in this string: it is read from a copy when the buffer
  // moves or the characters it covers shift.
  const bool inside = text.data() >= data_ && text.data() <= data_ + size_;
  // With "abcd", replacing "a" by the string's own "cd" would first shift the tail to "abbcd", and
  // the view would then read "bc". Text of the same length as the part it replaces shifts nothing,
  // and Copy copes with the overlap.
  if (inside && (size > capacity_ || text.size() != n)) {
    const WString copy(text.data(), text.size());
    // Recurses once at most, as the copy lies outside this buffer.
    return replace(pos, n, copy.View());
  }
  Grow(size);
  Copy(data_ + pos + text.size(), data_ + pos + n, size_ - pos - n);
  Copy(data_ + pos, text.data(), text.size());
  size_ = size;
  data_[size_] = L'\0';
  return *this;
}

void WString::resize(size_t n, wchar_t c) {
  if (n > size_) {
    append(n - size_, c);
  } else if (n < size_) {
    // Shrinking keeps the capacity. A size above n means that a buffer is owned, so the terminator
    // can be written.
    size_ = n;
    data_[n] = L'\0';
  }
}

void WString::reserve(size_t n) {
  if (n > capacity_) Grow(n);
}

void WString::clear() noexcept {
  if (capacity_ == 0) return;  // nothing allocated, nothing to write
  size_ = 0;
  data_[0] = L'\0';
}

// Exchanges the three fields without touching characters; kEmpty can change sides too, since its
// capacity of 0 goes with it.
void WString::swap(WString& other) noexcept {
  WString* a = this;
  wchar_t* data = a->data_;
  const size_t size = a->size_, capacity = a->capacity_;
  a->data_ = other.data_;
  a->size_ = other.size_;
  a->capacity_ = other.capacity_;
  other.data_ = data;
  other.size_ = size;
  other.capacity_ = capacity;
}

namespace {

WString Concat(std::wstring_view a, std::wstring_view b) {
  WString out;
  // Reserving the sum means one allocation at most for both appends.
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

}  // namespace

WString operator+(const WString& a, const WString& b) { return Concat(a, b); }
WString operator+(const WString& a, std::wstring_view b) { return Concat(a, b); }
WString operator+(const WString& a, const wchar_t* b) { return Concat(a, b); }
// The view covers the by-value parameter, which outlives the call to Concat.
WString operator+(const WString& a, wchar_t b) { return Concat(a, std::wstring_view(&b, 1)); }
WString operator+(std::wstring_view a, const WString& b) { return Concat(a, b); }
WString operator+(const wchar_t* a, const WString& b) { return Concat(a, b); }
WString operator+(wchar_t a, const WString& b) { return Concat(std::wstring_view(&a, 1), b); }
// A temporary on the left is extended in its own buffer, so a chain of + doesn't copy the text so
// far at each step. append returns an lvalue, hence the move, without which the result would be a
// copy.
WString operator+(WString&& a, const WString& b) { return std::move(a.append(b)); }
WString operator+(WString&& a, std::wstring_view b) { return std::move(a.append(b)); }
WString operator+(WString&& a, const wchar_t* b) { return std::move(a.append(std::wstring_view(b))); }
WString operator+(WString&& a, wchar_t b) {
  a.push_back(b);
  return std::move(a);
}

}  // namespace cobalt_util
