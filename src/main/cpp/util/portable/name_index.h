// A set of names, each with a number, found by hash: paths of thousands of
// entries are grouped by directory, and each is looked up in its directory's
// listing. Portable code.
#ifndef COBALT_UTIL_PORTABLE_NAME_INDEX_H_
#define COBALT_UTIL_PORTABLE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cobalt_util {

/// Names (views: the texts must outlive the index and stay where they are)
/// with the number each was added with. Open addressing over a table at most
/// half full (it doubles when more names come than it was made for); a few
/// hundred bytes of code where a hash map of strings costs kilobytes.
class NameIndex {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  /// Room for `count` names before the table grows.
  explicit NameIndex(size_t count = 0);

  /// Adds `name` with `number` (not kNone) unless it is there (its first
  /// number stays); the number `name` has.
  size_t Add(std::wstring_view name, size_t number);
  /// The number of `name`, or kNone.
  size_t Find(std::wstring_view name) const;
  size_t size() const { return size_; }

 private:
  struct Slot {
    std::wstring_view name;
    size_t number = kNone;  // kNone: free
  };
  /// The slot holding `name`, or the free slot where it would go.
  size_t SlotOf(std::wstring_view name) const;

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_NAME_INDEX_H_
