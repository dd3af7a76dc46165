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

// The high and low halves of the 128-bit product, folded together.
uint64_t Fold(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t kOdd0 = 0xa0761d6478bd642full;
constexpr uint64_t kOdd1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kOdd2 = 0x8ebc6af09c88c6e3ull;

// Sixteen bytes at a time, every step keyed: without the key nobody can pick
// runfile paths that fall into one bucket, whatever the MANIFEST holds.
uint64_t KeyedHash(std::string_view s, uint64_t key) {
  const char* p = s.data();
  size_t n = s.size();
  uint64_t h = key ^ Fold(n ^ kOdd0, key ^ kOdd1);
  for (; n > 16; n -= 16, p += 16) h = Fold(Load64(p) ^ key ^ kOdd1, Load64(p + 8) ^ h);
  uint64_t a = 0, b = 0;
  if (n > 8) {
    a = Load64(p);
    std::memcpy(&b, p + 8, n - 8);
  } else {
    std::memcpy(&a, p, n);
  }
  return Fold(Fold(a ^ key ^ kOdd1, b ^ h) ^ kOdd2, s.size() ^ key);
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

uint64_t RunfileMap::Hash(std::string_view key, uint64_t hash_key) { return KeyedHash(key, hash_key); }

size_t RunfileMap::Displacement() const {
  size_t total = 0;
  const size_t mask = slots_.size() - 1;
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (slots_[k] == 0) continue;
    const size_t home = entries_[(slots_[k] & 0xFFFFFFFF) - 1].hash & mask;
    total += (k - home) & mask;
  }
  return total;
}

bool RunfileMap::Load(const std::string& bytes, Canonicalize canonicalize, uint64_t hash_key,
                      std::string* bad_line) {
  char* copy = new char[bytes.size() + 1];
  bytes.copy(copy, bytes.size());
  return Load(Bytes(copy, [](const char* p) { delete[] p; }), bytes.size(), canonicalize, hash_key,
              bad_line);
}

bool RunfileMap::Load(Bytes bytes, size_t size, Canonicalize canonicalize, uint64_t hash_key,
                      std::string* bad_line) {
  bytes_ = std::move(bytes);
  hash_key_ = hash_key;
  extra_.clear();
  entries_.clear();
  distinct_ = 0;
  const char* data = bytes_.get();
  const size_t n = size;
  const char* const data_end = data + n;
  // Editors that save UTF-8 with a byte-order mark put one at the very start;
  // it is not part of the first runfile path.
  size_t start = n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  // Most MANIFEST files hold no NUL at all: then no line needs the test.
  const bool has_nul = FindByte(data, data_end, '\0') != nullptr;
  size_t lines = 1;
  for (const char* p = data; (p = FindByte(p, data_end, '\n')); ++p) ++lines;
  entries_.reserve(lines);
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
    e.hash = KeyedHash(KeyOf(e), hash_key_);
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
  const uint64_t hash = KeyedHash(key, hash_key_);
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
