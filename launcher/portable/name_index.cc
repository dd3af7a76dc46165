/*
 * Maps names to numbers through an open-addressed hash table. A slot holds a position in names_
 * plus one, with 0 meaning free. Add and Find both probe through SlotOf, and Add keeps the table
 * at most half full, so each probe reaches a free slot.
 */
#include "launcher/portable/name_index.h"

namespace wharf::launcher {
namespace {

// FNV-1a over the UTF-16 units.
uint64_t HashOf(std::wstring_view name) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const wchar_t c : name) hash = (hash ^ static_cast<uint16_t>(c)) * 0x100000001b3ull;
  return hash;
}

size_t TableSizeFor(size_t count) {
  // Sizes stay powers of two because SlotOf masks the hash.
  size_t size = 16;
  while (size < 2 * count + 2) size *= 2;
  return size;
}

}  // namespace

NameIndex::NameIndex(size_t count) : slots_(TableSizeFor(count), 0) { names_.reserve(count); }

// Returns the name's slot, or the free one where it belongs.
size_t NameIndex::SlotOf(std::wstring_view name) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = static_cast<size_t>(HashOf(name)) & mask;
  while (slots_[slot] != 0 && names_[slots_[slot] - 1].name != name) slot = (slot + 1) & mask;
  return slot;
}

void NameIndex::Grow() {
  slots_.assign(slots_.size() * 2, 0);
  for (size_t i = 0; i < names_.size(); ++i) slots_[SlotOf(names_[i].name)] = static_cast<uint32_t>(i + 1);
}

size_t NameIndex::Add(std::wstring_view name, size_t number) {
  size_t slot = SlotOf(name);
  // The first number given for a name wins.
  if (slots_[slot] != 0) return names_[slots_[slot] - 1].number;
  if (2 * (names_.size() + 1) > slots_.size()) {
    Grow();
    // Growing moves the slots, so the earlier one is stale.
    slot = SlotOf(name);
  }
  names_.push_back({name, number});
  slots_[slot] = static_cast<uint32_t>(names_.size());
  return number;
}

size_t NameIndex::Find(std::wstring_view name) const {
  const uint32_t at = slots_[SlotOf(name)];
  return at == 0 ? kNone : names_[at - 1].number;
}

}  // namespace wharf::launcher
