/*
 * Keeps names in a hash table with linear probing, where adding and finding share one search,
 * SlotOf. That search stops at the name or at a free slot, so it relies on Add keeping at least
 * half of the table free.
 */
#include "src/main/cpp/util/portable/name_index.h"

namespace cobalt_util {
namespace {

// FNV-1a over the UTF-16 units.
uint64_t HashOf(std::wstring_view name) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const wchar_t c : name) hash = (hash ^ static_cast<uint16_t>(c)) * 0x100000001b3ull;
  return hash;
}

size_t TableSizeFor(size_t count) {
  // Doubling from 16 keeps the size a power of two, which the mask in SlotOf needs. A count of 7
  // gives 16 slots, a count of 8 needs 18 and gives 32.
  size_t size = 16;
  while (size < 2 * count + 2) size *= 2;
  return size;
}

}  // namespace

NameIndex::NameIndex(size_t count) : slots_(TableSizeFor(count)) {}

size_t NameIndex::SlotOf(std::wstring_view name) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = static_cast<size_t>(HashOf(name)) & mask;
  while (slots_[slot].number != kNone && slots_[slot].name != name) slot = (slot + 1) & mask;
  return slot;
}

size_t NameIndex::Add(std::wstring_view name, size_t number) {
  size_t slot = SlotOf(name);
  if (slots_[slot].number != kNone) return slots_[slot].number;
  // With 16 slots, the ninth new name makes 18 and doubles the table to 32.
  if (2 * (size_ + 1) > slots_.size()) {  // more names than the room asked for
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.number != kNone) slots_[SlotOf(s.name)] = s;
    }
    // The mask has changed with the size, so the slot found earlier no longer applies.
    slot = SlotOf(name);
  }
  slots_[slot] = {name, number};
  ++size_;
  return number;
}

size_t NameIndex::Find(std::wstring_view name) const { return slots_[SlotOf(name)].number; }

}  // namespace cobalt_util
