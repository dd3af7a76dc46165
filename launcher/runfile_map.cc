// Portable code: no system calls.
#include "launcher/runfile_map.h"

#include <cstring>

#include "src/main/cpp/util/utf8.h"

namespace wharf::launcher {
namespace {

uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint64_t Mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

// Eight bytes at a time: the runfile paths are long and this runs once per
// MANIFEST line.
uint64_t HashBytes(std::string_view s) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) h = (h ^ Load64(s.data() + i)) * 0x100000001b3ull + (h >> 29);
  uint64_t tail = 0;
  std::memcpy(&tail, s.data() + i, s.size() - i);
  return Mix(h ^ tail);
}

// memchr, eight bytes at a time: the C runtime's may go byte by byte, and
// the MANIFEST is scanned whole.
const char* FindByte(const char* p, const char* end, char c) {
  const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(c);
  while (p + 8 <= end) {
    const uint64_t x = Load64(p) ^ pattern;
    const uint64_t found = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    if (found != 0) return p + (__builtin_ctzll(found) >> 3);
    p += 8;
  }
  for (; p < end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

bool IsAscii(std::string_view s) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) any |= Load64(s.data() + i);
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

std::string_view RunfileMap::KeyOf(const Entry& e) const {
  if (e.extra_offset != kInLine) return std::string_view(extra_.data() + e.extra_offset, e.extra_length);
  return std::string_view(bytes_.get() + e.line_offset, e.key_length);
}

bool RunfileMap::Load(const std::string& bytes, Canonicalize canonicalize, std::string* bad_line) {
  char* copy = new char[bytes.size() + 1];
  bytes.copy(copy, bytes.size());
  return Load(Bytes(copy, [](const char* p) { delete[] p; }), bytes.size(), canonicalize, bad_line);
}

bool RunfileMap::Load(Bytes bytes, size_t size, Canonicalize canonicalize, std::string* bad_line) {
  bytes_ = std::move(bytes);
  extra_.clear();
  entries_.clear();
  distinct_ = 0;
  const char* data = bytes_.get();
  const size_t n = size;
  const char* const data_end = data + n;
  // Most MANIFEST files hold no NUL at all: then no line needs the test.
  const bool has_nul = FindByte(data, data_end, '\0') != nullptr;
  size_t lines = 1;
  for (const char* p = data; (p = FindByte(p, data_end, '\n')); ++p) ++lines;
  entries_.reserve(lines);
  size_t start = 0;
  while (start < n) {
    const char* lf = FindByte(data + start, data_end, '\n');
    size_t end = lf ? static_cast<size_t>(lf - data) : n;
    const size_t next = lf ? end + 1 : n;
    // Text mode: CR LF reads as LF.
    if (lf && end > start && data[end - 1] == '\r') --end;
    const std::string_view line(data + start, end - start);
    const char* space_at = FindByte(line.data(), line.data() + line.size(), ' ');
    if (space_at == nullptr ||
        (has_nul && FindByte(line.data(), line.data() + line.size(), '\0') != nullptr)) {
      *bad_line = std::string(line);
      return false;
    }
    const size_t space = static_cast<size_t>(space_at - line.data());
    Entry e;
    e.line_offset = start;
    e.key_length = static_cast<uint32_t>(space);
    e.value_length = static_cast<uint32_t>(line.size() - space - 1);
    e.extra_offset = kInLine;
    e.extra_length = 0;
    const std::string_view key = line.substr(0, space);
    if (!IsAscii(key) && !cobalt_util::IsValidUtf8(key)) {
      const std::string canonical = canonicalize(std::string(key));
      e.extra_offset = static_cast<uint32_t>(extra_.size());
      e.extra_length = static_cast<uint32_t>(canonical.size());
      extra_ += canonical;
    }
    e.hash = HashBytes(KeyOf(e));
    entries_.push_back(e);
    start = next;
  }
  Index();
  return true;
}

void RunfileMap::Index() {
  size_t capacity = 16;
  while (capacity < 2 * entries_.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  constexpr size_t kAhead = 16;  // slots are fetched this many lines ahead
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i + kAhead < entries_.size()) __builtin_prefetch(&slots_[entries_[i + kAhead].hash & mask], 1);
    const Entry& e = entries_[i];
    const uint64_t tag = e.hash >> 32;
    for (size_t k = e.hash & mask;; k = (k + 1) & mask) {
      const uint64_t slot = slots_[k];
      if (slot == 0) {
        slots_[k] = (tag << 32) | (i + 1);
        ++distinct_;
        break;
      }
      // The first line of a runfile path wins; later ones are not indexed.
      if ((slot >> 32) == tag && KeyOf(entries_[(slot & 0xFFFFFFFF) - 1]) == KeyOf(e)) break;
    }
  }
}

bool RunfileMap::Find(std::string_view key, std::string_view* real_path) const {
  if (entries_.empty()) return false;
  const uint64_t hash = HashBytes(key);
  const uint64_t tag = hash >> 32;
  const size_t mask = slots_.size() - 1;
  for (size_t k = hash & mask;; k = (k + 1) & mask) {
    const uint64_t slot = slots_[k];
    if (slot == 0) return false;
    if ((slot >> 32) != tag) continue;
    const Entry& e = entries_[(slot & 0xFFFFFFFF) - 1];
    if (KeyOf(e) == key) {
      *real_path = std::string_view(bytes_.get() + e.line_offset + e.key_length + 1, e.value_length);
      return true;
    }
  }
}

}  // namespace wharf::launcher
