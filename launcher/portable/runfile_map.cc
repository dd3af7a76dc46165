// Portable code: no system calls.
#include "launcher/portable/runfile_map.h"

#include "launcher/portable/runfile_map_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "src/main/cpp/util/portable/owned_string.h"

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

}  // namespace

// Without the key nobody can pick runfile paths that fall into one bucket,
// whatever the MANIFEST holds.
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

namespace {

// Where `c` first stands in [p, end), or end: eight bytes at a time (the C
// runtime's memchr is slow under Wine).
const char* FindByte(const char* p, const char* end, char c) {
  const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(c);
  while (p + 8 <= end) {
    const uint64_t x = Load64(p) ^ pattern;
    const uint64_t found = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    if (found != 0) return p + (__builtin_ctzll(found) >> 3);
    p += 8;
  }
  while (p < end && *p != c) ++p;
  return p;
}

// The escapes of an escaped line: "\\n" is a line feed, "\\b" a backslash
// and, in a runfile path, "\\s" a space.
bool IsEscape(char next, bool runfile_path) { return next == 'n' || next == 'b' || (next == 's' && runfile_path); }

// An escaped line's path; any other backslash stands for itself here (and
// makes the line one the launcher refuses to use: EscapesAreDefined).
String Unescape(std::string_view text, bool runfile_path) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '\\' && IsEscape(next, runfile_path)) {
      out.push_back(next == 'n' ? '\n' : next == 'b' ? '\\' : ' ');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool EscapesDefinedIn(std::string_view text, bool runfile_path) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (!IsEscape(i + 1 < text.size() ? text[i + 1] : '\0', runfile_path)) return false;
    ++i;
  }
  return true;
}

// The top bit of each byte of `x` that is zero, gathered into 8 bits.
uint32_t ZeroBytes(uint64_t x) {
  const uint64_t high = ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x) & 0x8080808080808080ull;
  return static_cast<uint32_t>((high * 0x0002040810204081ull) >> 56);
}

}  // namespace

bool EscapesAreDefined(std::string_view line) {
  if (line.empty() || line[0] != ' ') return true;
  const size_t separator = line.find(' ', 1);
  if (separator == std::string_view::npos) return true;
  return EscapesDefinedIn(line.substr(1, separator - 1), true) && EscapesDefinedIn(line.substr(separator + 1), false);
}

BlockMasks ClassifyBlock(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return {static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))),
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))),
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())))};
#else
  return ClassifyBlockWithoutSse2(p);
#endif
}

// Without SSE2 (ARM64): eight bytes at a time in general registers.
BlockMasks ClassifyBlockWithoutSse2(const char* p) {
  BlockMasks m = {0, 0, 0};
  for (int half = 0; half < 2; ++half) {
    const uint64_t v = Load64(p + 8 * half);
    m.line_end |= ZeroBytes(v ^ 0x0A0A0A0A0A0A0A0Aull) << (8 * half);
    m.space |= ZeroBytes(v ^ 0x2020202020202020ull) << (8 * half);
    m.nul |= ZeroBytes(v) << (8 * half);
  }
  return m;
}


bool RunfileMap::Load(std::string_view bytes, uint64_t hash_key, String* bad_line) {
  bytes_ = bytes;
  hash_key_ = hash_key;
  line_starts_.clear();
  first_line_above_.clear();
  hashes_.clear();
  unescaped_.clear();
  unescaped_text_.clear();
  slots_.clear();
  distinct_ = 0;
  lookups_ = 0;
  const char* const data = bytes_.data();
  const size_t n = bytes_.size();
  // Editors that save UTF-8 with a byte-order mark put one at the very start;
  // it is not part of the first runfile path.
  size_t start = n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  // Lines are about 150 bytes: reserve for that and grow if they are shorter.
  line_starts_.reserve(n / 128 + 1);
  hashes_.reserve(n / 128 + 1);

  size_t space = SIZE_MAX;  // the current line's first space
  bool has_nul = false;
  // Ends the line [start, end); false if it is malformed.
  const auto end_line = [&](size_t end, bool has_line_end) {
    if (has_line_end && end > start && data[end - 1] == '\r') --end;  // text mode: CR LF
    if (space >= end || has_nul) {
      *bad_line = String(data + start, end - start);
      return false;
    }
    std::string_view key(data + start, space - start);
    const char* const line_end = data + end;
    // An escaped line: its first space only marks it, the next one separates.
    const char* separator = space == start ? FindByte(data + start + 1, line_end, ' ') : line_end;
    const bool escaped = separator != line_end;
    if (escaped) {
      const String form = Unescape(std::string_view(data + start + 1, separator - data - start - 1), true);
      const String value = Unescape(std::string_view(separator + 1, line_end - separator - 1), false);
      const Unescaped u = {static_cast<uint32_t>(line_starts_.size()), static_cast<uint32_t>(unescaped_text_.size()),
                           static_cast<uint32_t>(form.size()),
                           static_cast<uint32_t>(unescaped_text_.size() + form.size()),
                           static_cast<uint32_t>(value.size())};
      unescaped_text_ += form;
      unescaped_text_ += value;
      unescaped_.push_back(u);
      key = std::string_view(unescaped_text_.data() + u.offset, u.length);
    }
    while ((static_cast<uint64_t>(start) >> 32) > first_line_above_.size()) {
      first_line_above_.push_back(static_cast<uint32_t>(line_starts_.size()));
    }
    line_starts_.push_back(static_cast<uint32_t>(start));
    hashes_.push_back(static_cast<uint32_t>(KeyedHash(key, hash_key_)));
    space = SIZE_MAX;
    has_nul = false;
    return true;
  };
  // One pass over 16 bytes at a time: line ends, first spaces and NUL bytes
  // found together; the last block is copied so that no read passes the end.
  char tail[16];
  for (size_t block = start - start % 16; block < n; block += 16) {
    const char* p = data + block;
    if (n - block < 16) {
      std::memset(tail, 'x', sizeof(tail));
      std::memcpy(tail, p, n - block);
      p = tail;
    }
    BlockMasks m = ClassifyBlock(p);
    if (block < start) {  // the bytes before the byte-order mark's end
      const uint32_t keep = ~((1u << (start - block)) - 1);
      m.line_end &= keep, m.space &= keep, m.nul &= keep;
    }
    while (true) {
      const uint32_t line_end = m.line_end ? static_cast<uint32_t>(__builtin_ctz(m.line_end)) : 16;
      const uint32_t before = line_end == 16 ? 0xFFFF : (1u << line_end) - 1;
      if (space == SIZE_MAX && (m.space & before)) space = block + __builtin_ctz(m.space & before);
      if (m.nul & before) has_nul = true;
      if (line_end == 16) break;
      if (!end_line(block + line_end, true)) return false;
      start = block + line_end + 1;
      const uint32_t after = ~((2u << line_end) - 1);
      m.line_end &= after, m.space &= after, m.nul &= after;
    }
  }
  if (start < n && !end_line(n, false)) return false;
  return true;
}

uint64_t RunfileMap::LineStart(size_t line) const {
  uint64_t high = 0;
  while (high < first_line_above_.size() && first_line_above_[high] <= line) ++high;
  return (high << 32) | line_starts_[line];
}

const RunfileMap::Unescaped* RunfileMap::UnescapedOf(size_t line) const {
  const auto found = std::lower_bound(unescaped_.begin(), unescaped_.end(), line,
                                      [](const Unescaped& u, size_t l) { return u.line < l; });
  return found != unescaped_.end() && found->line == line ? &*found : nullptr;
}

std::string_view RunfileMap::KeyOf(size_t line) const {
  if (const Unescaped* u = UnescapedOf(line)) return std::string_view(unescaped_text_.data() + u->offset, u->length);
  const char* begin = bytes_.data() + LineStart(line);
  return std::string_view(begin, FindByte(begin, bytes_.data() + bytes_.size(), ' ') - begin);
}

std::string_view RunfileMap::LineText(size_t line) const {
  const char* const end = bytes_.data() + bytes_.size();
  const char* begin = bytes_.data() + LineStart(line);
  const char* line_end = FindByte(begin, end, '\n');
  if (line_end != end && line_end > begin && line_end[-1] == '\r') --line_end;
  return std::string_view(begin, line_end - begin);
}

std::string_view RunfileMap::ValueOf(size_t line) const {
  if (const Unescaped* u = UnescapedOf(line)) {
    return std::string_view(unescaped_text_.data() + u->value_offset, u->value_length);
  }
  const std::string_view text = LineText(line);
  const size_t space = text.find(' ');
  return text.substr(space + 1);
}

void RunfileMap::Index() const {
  if (!slots_.empty() || line_starts_.empty()) return;
  size_t capacity = 16;
  while (capacity < 2 * line_starts_.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < line_starts_.size(); ++i) {
    const uint64_t hash = hashes_[i];
    for (size_t k = hash & mask;; k = (k + 1) & mask) {
      const uint64_t slot = slots_[k];
      if (slot == 0) {
        slots_[k] = (hash << 32) | (i + 1);
        ++distinct_;
        break;
      }
      // The first line of a runfile path wins; later ones are not indexed.
      if ((slot >> 32) == hash && KeyOf(LineOf(slot)) == KeyOf(i)) break;
    }
  }
}

size_t RunfileMap::size() const {
  Index();
  return distinct_;
}

bool RunfileMap::Find(std::string_view key, std::string_view* real_path, size_t* line) const {
  if (line_starts_.empty()) return false;
  const uint32_t hash = static_cast<uint32_t>(KeyedHash(key, hash_key_));
  if (slots_.empty() && ++lookups_ <= kLookupsBeforeIndex) {
    for (size_t i = 0; i < hashes_.size(); ++i) {
      if (hashes_[i] == hash && KeyOf(i) == key) {
        *real_path = ValueOf(i);
        if (line != nullptr) *line = i;
        return true;
      }
    }
    return false;
  }
  Index();
  const size_t mask = slots_.size() - 1;
  for (size_t k = hash & mask;; k = (k + 1) & mask) {
    const uint64_t slot = slots_[k];
    if (slot == 0) return false;
    if ((slot >> 32) == hash && KeyOf(LineOf(slot)) == key) {
      *real_path = ValueOf(LineOf(slot));
      if (line != nullptr) *line = LineOf(slot);
      return true;
    }
  }
}

}  // namespace wharf::launcher
