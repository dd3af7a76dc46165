// Portable code: no system calls.
#include "launcher/runfile_map.h"

#include <cstring>

namespace wharf::launcher {
namespace {

uint64_t HashBytes(std::string_view s) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

std::string_view RunfileMap::KeyOf(const Entry& e) const {
  const std::string& source = e.key_in_extra ? extra_ : bytes_;
  return std::string_view(source.data() + e.key_offset, e.key_length);
}

bool RunfileMap::Insert(const Entry& e) {
  const size_t mask = slots_.size() - 1;
  const std::string_view key = KeyOf(e);
  for (size_t i = e.hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = slots_[i];
    if (slot == 0) {
      entries_.push_back(e);
      slots_[i] = static_cast<uint32_t>(entries_.size());
      return true;
    }
    const Entry& other = entries_[slot - 1];
    if (other.hash == e.hash && KeyOf(other) == key) return false;  // first line wins
  }
}

bool RunfileMap::Load(std::string bytes, Canonicalize canonicalize, std::string* bad_line) {
  bytes_ = std::move(bytes);
  extra_.clear();
  entries_.clear();
  const char* data = bytes_.data();
  const size_t n = bytes_.size();
  size_t lines = 0;
  for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', data + n - p)));
       ++p) {
    ++lines;
  }
  ++lines;
  size_t capacity = 16;
  while (capacity < 2 * lines) capacity *= 2;
  slots_.assign(capacity, 0);
  entries_.reserve(lines);

  size_t start = 0;
  while (start < n) {
    const void* lf = std::memchr(data + start, '\n', n - start);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : n;
    const size_t next = lf ? end + 1 : n;
    // Text mode: CR LF reads as LF.
    if (lf && end > start && data[end - 1] == '\r') --end;
    const std::string_view line(data + start, end - start);
    const size_t space = line.find(' ');
    if (line.empty() || space == std::string_view::npos ||
        std::memchr(line.data(), '\0', line.size()) != nullptr) {
      *bad_line = std::string(line);
      return false;
    }
    Entry e;
    e.key_offset = start;
    e.key_length = static_cast<uint32_t>(space);
    e.value_offset = start + space + 1;
    e.value_length = static_cast<uint32_t>(line.size() - space - 1);
    e.key_in_extra = false;
    const std::string_view key = line.substr(0, space);
    if (!IsAscii(key) && !IsValidUtf8(key)) {
      const std::string canonical = canonicalize(std::string(key));
      e.key_offset = extra_.size();
      e.key_length = static_cast<uint32_t>(canonical.size());
      e.key_in_extra = true;
      extra_ += canonical;
    }
    e.hash = HashBytes(KeyOf(e));
    Insert(e);
    start = next;
  }
  return true;
}

bool RunfileMap::Find(std::string_view key, std::string_view* real_path) const {
  if (entries_.empty()) return false;
  const uint64_t hash = HashBytes(key);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = slots_[i];
    if (slot == 0) return false;
    const Entry& e = entries_[slot - 1];
    if (e.hash == hash && KeyOf(e) == key) {
      *real_path = std::string_view(bytes_.data() + e.value_offset, e.value_length);
      return true;
    }
  }
}

}  // namespace wharf::launcher
