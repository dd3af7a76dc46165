// A read-only view of consecutive values (an argument list, say): what a
// function that only reads a list takes, so that a caller hands over part of
// a vector without copying it. Portable code.
#ifndef COBALT_UTIL_PORTABLE_SPAN_H_
#define COBALT_UTIL_PORTABLE_SPAN_H_

#include <cstddef>
#include <vector>

namespace cobalt_util {

template <typename T>
class Span {
 public:
  constexpr Span() = default;
  constexpr Span(const T* data, size_t size) : data_(data), size_(size) {}
  Span(const std::vector<T>& values) : data_(values.data()), size_(values.size()) {}

  constexpr const T* begin() const { return data_; }
  constexpr const T* end() const { return data_ + size_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T& operator[](size_t i) const { return data_[i]; }
  /// The values from `offset` on (none if it is past the end).
  constexpr Span Tail(size_t offset) const {
    return offset < size_ ? Span(data_ + offset, size_ - offset) : Span();
  }

 private:
  const T* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace cobalt_util

namespace wharf::launcher {
using cobalt_util::Span;
}  // namespace wharf::launcher

#endif  // COBALT_UTIL_PORTABLE_SPAN_H_
